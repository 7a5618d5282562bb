#pragma once
// Help > "&Compact database": asks first, closes every child window and compacts the database
// file, then says how it went.

class fMain;

void CompactDatabase(fMain &main);
