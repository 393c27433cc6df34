#include "frontend/sound_keys.h"

#include "frontend/volume_bar.h"
#include "settings/settings.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {

int StepVolume(int volume, int direction) {
  // From an odd value in the file, the first step lands on a whole step.
  int stepped = direction > 0 ? (volume / kVolumeStep + 1) * kVolumeStep
                              : ((volume + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
  return stepped < 0 ? 0 : stepped > 100 ? 100 : stepped;
}

}  // namespace

void UpdateSoundKeys(VolumeBar& bar, PlayerSettings& player, bool keypad) {
  Settings& settings = player.values;
  const Settings before = settings;
  if (KeyPressed(kKeyM)) settings.muted = !settings.muted;
  bool down = KeyPressed(kKeyMinus) || (keypad && KeyPressed(kKeyKeypadMinus));
  bool up = KeyPressed(kKeyPlus) || KeyPressed(kKeyEquals) || (keypad && KeyPressed(kKeyKeypadPlus));
  if (down != up) {
    settings.volume = StepVolume(settings.volume, up ? 1 : -1);
    // Turning the volume is a wish to hear it.
    settings.muted = false;
  }
  if (!(down || up || KeyPressed(kKeyM))) return;
  ShowVolumeBar(bar);
  if (settings.volume == before.volume && settings.muted == before.muted) return;
  player.Apply();
  player.Save();
}
