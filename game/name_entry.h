#pragma once
// The name prompt: a black view with the grey question and the name being
// typed under it. Shown at a first start and after Z on the statistics page.

#include "frontend/page_choice.h"

class EngineScreen;

// Renders the prompt into the game screen's promptTexture; the game screen
// runs it once, after its font is open.
void CreateNamePrompt(EngineScreen& screen);

// Starts typing a fresh name; the game screen shows the prompt meanwhile.
void BeginNameEntry(EngineScreen& screen);
// Renders the typed text into the game screen's nameTexture (none when empty).
void RenderNameText(EngineScreen& screen);
// One update while the game screen is in NameEntry: Return or Escape end the
// entry (NameDone), otherwise the picture follows the typed text.
PageChoice UpdateNameEntry(EngineScreen& screen);
// Stores the name (Escape drops it), ends the typing and shows the new name
// on the statistics page.
void FinishNameEntry(EngineScreen& screen);
// Drawn last in NameEntry, over everything else.
void DrawNameEntry(const EngineScreen& screen);
