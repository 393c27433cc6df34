#pragma once
// A short description of the settings file for the program's --help.

// Ends with a newline.
const char* SettingsHelpText();
