#pragma once
// The application shell's screens in the screen catalogue, so that the main window's menus and the
// start-up open them: "fEmployee", "fConfig" and "fAbout", and the commands of Help and of File >
// Template.

void RegisterShellScreens();
