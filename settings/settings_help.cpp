/*
 * Supplies the fixed help text that gives the settings file's location and its three keys with
 * their accepted values.
 */
#include "settings/settings_help.h"

const char* SettingsHelpText() {
  return "Settings are kept in $XDG_CONFIG_HOME/brinebash/settings\n"
         "(usually ~/.config/brinebash/settings), one \"key = value\" a line:\n"
         "  volume = 0..100   master volume in percent, steps of 10 (- and + in the game)\n"
         "  mute = yes|no     all sound off (M in the game)\n"
         "  shake = full|half|off   how much hard hits shake the view\n";
}
