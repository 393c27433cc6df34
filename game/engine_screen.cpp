#include "game/engine_screen.h"

#include "frontend/game_over.h"
#include "frontend/help_overlay.h"
#include "frontend/page_choice.h"
#include "frontend/pause_overlay.h"
#include "frontend/title_menu.h"
#include "frontend/tutorial.h"
#include "frontend/volume_bar.h"
#include "frontend/watch_bar.h"
#include "game/name_entry.h"
#include "game/watch.h"
#include "scene/screen_shake.h"
#include "match/step_time.h"
#include "persistence/game_ticket.h"
#include "persistence/profile_format.h"
#include "render/backend.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "persistence/score_server.h"
#include "scene/death_circle_drawing.h"
#include "scene/deck_drawing.h"
#include "scene/match_sounds.h"
#include "frontend/sound_keys.h"
#include "shell/audio.h"
#include "shell/controls.h"
#include "shell/game_input.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
constexpr int kPlayingMusicVolume = 65;
constexpr int kFallenMusicVolume = 20;

bool InGame(GameState state) {
  return state == Playing || state == Paused || state == GameOver;
}
}  // namespace

EngineScreen::EngineScreen(PlayerSettings& settings, bool& loopRunning)
    : settings(settings), loopRunning(loopRunning) {
  files.best.Load();
  blackTexture = LoadTexture("Resource/black.png");
  font = OpenFont("Resource/LiberationSans-Bold.ttf", 30);
  CreateNamePrompt(*this);
}

EngineScreen::~EngineScreen() {
  UnloadContent();
  for (Texture* t : {blackTexture, promptTexture, nameTexture}) DestroyTexture(t);
  CloseFont(font);
}

void EngineScreen::LoadContent() {
  ResetText();
  textInputLimit = int32_t(kTypedNameLimit);
  LoadGameObjects();
  LoadVolumeBar(volumeBar);
  LoadWatchBar(watchBar);
  LoadHelpOverlay(help);

  ShowTitleMenu();
  files.profile.Load();
  // A first start asks for the player's name before the menu.
  if (files.profile.askForName) ShowNamePrompt();

  music = LoadMusic("Resource/sfx/shantyloop.mp3");
  SetMusicVolume(kPlayingMusicVolume);
  PlayMusicLooping(music);
}

void EngineScreen::LoadGameObjects() {
  // The cannons of a fresh program are armed from its generator.
  match.cannons.Rearm(match.random);
  LoadDeckPresentation(deck);
  LoadTutorialPages(tutorialPages);
  LoadPauseOverlay(pause);
  LoadTitleMenuContent(titleMenu, font, blackTexture);
  LoadGameOverContent(gameOver, font);
}

void EngineScreen::Update(double seconds) {
  // Once a frame, before the game's own steps, and also while watching: the
  // sound keys and the volume bar. Typed names may hold M, - and +; while
  // watching, the keypad's - and + change the speed.
  if (state != NameEntry) UpdateSoundKeys(volumeBar, settings, !Watching(*this));
  UpdateVolumeBar(volumeBar, seconds);
  if (Watching(*this)) {
    // The help holds the watched game while it is up.
    if (UpdateHelpOverlay(help)) return;
    UpdateWatching(*this, seconds);
    if (!Watching(*this) && watchingWorldBest_) {
      watchingWorldBest_ = false;
      state = WorldBestGames;
    }
    return;
  }
  // The help overlay takes the keys while it is up.
  if (state != NameEntry && UpdateHelpOverlay(help)) ForgetFramePresses();
  UpdateGame(seconds);
  // Watching chosen in this update starts once it is over.
  StartRequestedWatching(*this);
}

void EngineScreen::UpdateGame(double seconds) {
  GameInput input = CurrentGameInput();
  input.helpShown = help.shown;
  recorder.RecordUpdate(seconds, input);
  updating_ = true;
  ForEachSubStep(seconds, [&](int i, double subStep) {
    // A press belongs to the first sub-step only.
    if (i > 0) {
      BeginInputFrame();
      input.pressed = 0;
    }
    StepFrontEnd(subStep);
    Apply(match.Step(input, subStep));
    circleShade.Update(subStep);
    if (InGame(state)) state = GameState(match.phase);
  });
  updating_ = false;
  if (restartPending_) {
    restartPending_ = false;
    RestartGame(tutorialPending_);
  }
  // A recording ends with the fall, and the game is recorded at once: the
  // count-up that follows only shows it. A game left from the pause is dropped.
  if (state == GameOver) {
    recorder.Finish(match);
    RecordGameOver(gameOver, files, recorder);
  }
  if (state == TitleMenu) recorder.Discard();
}

void EngineScreen::StepFrontEnd(double seconds) {
  PageChoice choice = PageChoice::None;
  switch (state) {
    case Playing:
      break;
    case Paused:
      if (KeyPressed(kKeyReturn) || MenuBackPressed()) choice = PageChoice::BackToMenu;
      break;
    case GameOver:
      // The game-over screen shows only once the circle has closed.
      if (match.circle.AtRest()) choice = UpdateGameOver(gameOver, seconds, files);
      break;
    case TitleMenu:
      choice = UpdateTitleMenu(titleMenu, circleShade, float(seconds), files);
      break;
    case NameEntry:
      choice = UpdateNameEntry(*this);
      break;
    case WorldBestGames:
      choice = worldBest_.Update();
      break;
  }
  ApplyChoice(choice);
}

void EngineScreen::ApplyChoice(PageChoice choice) {
  switch (choice) {
    case PageChoice::None:
      break;
    case PageChoice::Play:
    case PageChoice::PlayTutorial:
      RestartGame(choice == PageChoice::PlayTutorial);
      break;
    case PageChoice::BackToMenu:
      ShowTitleMenu();
      break;
    case PageChoice::ChangeName:
      ShowNamePrompt();
      break;
    case PageChoice::NameDone:
      // The menu stands as it was left, on the page that asked.
      state = TitleMenu;
      break;
    case PageChoice::WatchBestGame:
      // Watching starts once this update is over.
      if (titleMenu.bestReplay) WatchAfterThisUpdate(*this, *titleMenu.bestReplay);
      break;
    case PageChoice::WorldBest:
      state = WorldBestGames;
      worldBest_.Open(ScoreServerAddress(), files.profile.Name(), files.best.value);
      break;
    case PageChoice::BackToStats:
      ShowStatsPage(titleMenu, files);
      state = TitleMenu;
      break;
    case PageChoice::WatchWorldBest:
      if (std::optional<Replay> replay = worldBest_.TakeReplay()) {
        WatchAfterThisUpdate(*this, std::move(*replay));
        watchingWorldBest_ = true;
      }
      break;
    case PageChoice::Quit:
      loopRunning = false;
      files.profile.Save();
      break;
  }
}

void EngineScreen::Apply(const MatchEvents& events) {
  PlayMatchSounds(deck.sounds, events);
  for (int32_t kind = 0; kind < 2; ++kind)
    for (int32_t i = 0; i < events.sunk[kind]; ++i) files.profile.CountKill(kind);
  if (events.playerFell) {
    state = GameOver;
    files.profile.Save();
    BeginGameOver(gameOver, match.score);
    SetMusicVolume(kFallenMusicVolume);
  }
}

void EngineScreen::HandleEvent(SDL_Event&) {}

bool EngineScreen::ViewHiddenInBlack() const {
  // The covers reach past the view's edges only while it stands still.
  if (PlainDrawing() || ViewX() != 0.0f || ViewY() != 0.0f)
    return false;
  return state == NameEntry || (state == TitleMenu && TitleMenuInBlack(titleMenu));
}

float EngineScreen::ViewX() const {
  return ShakenViewX((Watching(*this) ? WatchedMatch(*this) : match).shake, ShakeScaleFor(settings.values.shake));
}

float EngineScreen::ViewY() const {
  return ShakenViewY((Watching(*this) ? WatchedMatch(*this) : match).shake, ShakeScaleFor(settings.values.shake));
}

void EngineScreen::Draw() {
  SetViewProjection(ViewX(), ViewY());
  if (Watching(*this)) {
    DrawSeaShipAndDeck(WatchedMatch(*this));
  } else {
    // Under the name prompt, and while the menu is faded fully to black, an
    // opaque cover hides the whole view. What it hides is not drawn, so that
    // a first frame reads and uploads no pictures it would never show.
    const bool hidden = ViewHiddenInBlack();
    if (!hidden) DrawSeaShipAndDeck(match);
    if (state == Paused) DrawPauseOverlay(pause);
    if (state == GameOver && match.circle.AtRest()) DrawGameOver(gameOver);
    if (state == TitleMenu) {
      if (!hidden) DrawTitleMenu(titleMenu, files);
      DrawTitleMenuFade(titleMenu);
    }
    if (state == NameEntry) DrawNameEntry(*this);
    if (state == WorldBestGames) worldBest_.Draw();
  }

  // The help and the volume bar stand still while the view shakes.
  SetViewProjection(0.0f, 0.0f);
  DrawWatchingBar(*this);
  DrawHelpOverlay(help);
  DrawVolumeBar(volumeBar, settings.values);
}

void EngineScreen::DrawSeaShipAndDeck(const Match& shown) {
  DrawDeck(deck, circleShade, shown, [this](const Match& m) { DrawTutorialPage(tutorialPages, m); });
}

void EngineScreen::UnloadContent() {
  UnloadDeckPresentation(deck);
  UnloadTutorialPages(tutorialPages);
  UnloadPauseOverlay(pause);
  UnloadTitleMenuContent(titleMenu);
  UnloadGameOverContent(gameOver);
  UnloadVolumeBar(volumeBar);
  UnloadWatchBar(watchBar);
  UnloadHelpOverlay(help);
  FreeMusic(music);
  music = nullptr;
}

void EngineScreen::RestartGame(bool tutorial) {
  if (updating_) {
    restartPending_ = true;
    tutorialPending_ = tutorial;
    return;
  }
  MatchStart start;
  start.generatorState = match.random.State();
  // A ticket from the score server, when one has arrived, starts the game,
  // so that the server can replay it.
  std::optional<GameTicket> ticket = TakeTicket();
  if (ticket) start.generatorState = ticket->generatorState;
  start.tutorialPage = tutorial ? 0 : match.tutorialPage;
  start.warningLit = match.cannons.warnLit;
  recorder.Begin(start, circleShade.minAlpha > 0.0f, ticket ? std::move(ticket->token) : std::string());
  match.Start(start);
  state = Playing;
  SetMusicVolume(kPlayingMusicVolume);
}

void EngineScreen::ShowNamePrompt() {
  BeginNameEntry(*this);
  state = NameEntry;
}

void EngineScreen::ShowTitleMenu() {
  state = TitleMenu;
  MatchStart backdrop;
  backdrop.game = false;
  match.Start(backdrop);
  EnterTitleMenu(titleMenu, circleShade);
}
