#pragma once
// The name prompt: a black view with the grey question and the name being
// typed under it. Shown at a first start and after Z on the statistics page.

// Renders the prompt into the game screen's promptTexture; the game screen
// runs it once, after its font is open.
void CreateNamePrompt();

// Starts typing a fresh name and switches the game screen to NameEntry.
void BeginNameEntry();
// Renders the typed text into the game screen's nameTexture (none when empty).
void RenderNameText();
// One update while the game screen is in NameEntry: Return or Escape end the
// entry, otherwise the picture follows the typed text.
void UpdateNameEntry();
// Stores the name (Escape drops it), goes back to the title menu and shows
// the new name on the statistics page.
void FinishNameEntry();
// Drawn last in NameEntry, over everything else.
void DrawNameEntry();
