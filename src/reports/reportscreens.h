#pragma once
// Registers the report screens in the screen catalogue.

void RegisterReportScreens();
