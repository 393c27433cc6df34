#include "frontend/title_menu.h"

#include "frontend/rank_text.h"
#include "persistence/game_ticket.h"
#include "persistence/player_files.h"
#include "persistence/score_client.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "persistence/replay_files.h"
#include "shell/audio.h"
#include "shell/controls.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "match/mathutil.h"
#include "scene/death_circle_drawing.h"

namespace {
constexpr float kItemTop = 360.0f;
constexpr float kItemSpacing = 40.0f;
constexpr float kSelectorSpeed = 600.0f;  // pixels per second
constexpr int kMenuVolume = 65;
// The statistics page splits the view in thirds: best score left, kills right.
constexpr float kLeftColumn = 341.33334f;
constexpr float kRightColumn = 682.6667f;
// Numbers never come closer than this to the view's edge or to a picture
// beside them.
constexpr float kNumberMargin = 16.0f;

enum MenuItem : int32_t { kPlay = 0, kTutorial = 1, kStats = 2, kQuit = 3 };

float ItemY(int32_t index) { return kItemTop + kItemSpacing * float(index); }

void DrawTopCentre(Texture* texture, float x, float y) {
  DrawSprite(texture, x, y, float(texture->width / 2), 0.0f, 0.0f);
}

PageChoice ChooseItem(TitleMenuPage& menu, const PlayerFiles& files) {
  switch (menu.menuIndex) {
    case kPlay:
      menu.fadingOut = true;
      AskForTicket();  // on its way while the menu fades
      break;
    case kTutorial:
      menu.tutorialChosen = true;
      menu.fadingOut = true;
      AskForTicket();
      break;
    case kStats:
      menu.menuPage = 1;
      RefreshStatsPage(menu, files);
      break;
    case kQuit:
      return PageChoice::Quit;
  }
  return PageChoice::None;
}

PageChoice UpdateMainPage(TitleMenuPage& menu, float t, const PlayerFiles& files) {
  if (MenuUpPressed() && menu.menuIndex > 0) {
    menu.menuIndex -= 1;
    menu.selectorTargetY = ItemY(menu.menuIndex);
  }
  if (MenuDownPressed() && menu.menuIndex < 3) {
    menu.menuIndex += 1;
    menu.selectorTargetY = ItemY(menu.menuIndex);
  }
  if (menu.selectorY != menu.selectorTargetY) {
    int32_t before = Sign(menu.selectorTargetY - menu.selectorY);
    menu.selectorY += float(before) * kSelectorSpeed * t;
    if (Sign(menu.selectorTargetY - menu.selectorY) != before) menu.selectorY = menu.selectorTargetY;
  }
  PageChoice choice = PageChoice::None;
  if (MenuChoosePressed()) choice = ChooseItem(menu, files);
  if (KeyPressed(kKeyEscape)) choice = PageChoice::Quit;
  return choice;
}

PageChoice UpdateStatsPage(TitleMenuPage& menu) {
  PageChoice choice = PageChoice::None;
  if (KeyPressed(kKeyEscape) || MenuBackPressed()) menu.menuPage = 0;
  // Z and R in one frame: the name comes first. R, or the pad's upper face
  // button (Y), watches the best game.
  if ((KeyPressed(kKeyR) || PadButtonPressed(kPadButtonNorth)) && menu.bestReplay)
    choice = PageChoice::WatchBestGame;
  // B, or the pad's left face button (X): the world's best games.
  if (KeyPressed(kKeyB) || PadButtonPressed(kPadButtonWest)) choice = PageChoice::WorldBest;
  if (KeyPressed(kKeyZ)) choice = PageChoice::ChangeName;
  if (RankAnswerReady() && menu.statsRankText == nullptr)
    menu.statsRankText = RenderRankText(menu.pictures.font);
  return choice;
}

void DrawMainPage(const TitleMenuPage& menu) {
  const TitleMenuPictures& p = menu.pictures;
  DrawTopCentre(p.selector, 512.0f, menu.selectorY);
  for (int32_t i = 0; i < 4; ++i) DrawTopCentre(p.items[i], 512.0f, ItemY(i));
  DrawSprite(p.credits, 512.0f, 738.0f, float(p.credits->width / 2), float(p.credits->height),
             0.0f);
}

void DrawStatsPage(const TitleMenuPage& menu, const PlayerFiles& files) {
  const TitleMenuPictures& p = menu.pictures;
  DrawTopCentre(p.bestLabel, kLeftColumn, 360.0f);
  // The best score must end before the flat figures of the right column.
  float figuresLeft = kRightColumn - 10.0f - float(p.flatFigures[0]->width);
  DrawNumberCentredWithin(p.digits, files.best.value, kLeftColumn, 410.0f,
                          2.0f * (figuresLeft - kNumberMargin - kLeftColumn));
  if (RankAnswerReady() && menu.statsRankText != nullptr)
    DrawRankText(menu.statsRankText, kLeftColumn, 485.0f);
  if (menu.bestVerified && p.verifiedLabel != nullptr) DrawTopCentre(p.verifiedLabel, kLeftColumn, 510.0f);

  DrawTopCentre(p.killsLabel, kRightColumn, 330.0f);
  float digitHalfHeight = float(p.digits->digits[0]->height / 2);
  for (int32_t k = 0; k < 2; ++k) {
    float rowY = 420.0f + 60.0f * float(k);
    Texture* figure = p.flatFigures[k];
    // Right edge and vertical centre on the point, just left of the count.
    DrawSprite(figure, kRightColumn - 10.0f, rowY, float(figure->width),
               float(figure->height / 2), 0.0f);
    DrawNumberLeftWithin(p.digits, files.profile.kills[k], kRightColumn + 10.0f, rowY - digitHalfHeight,
                         1024.0f - kNumberMargin - (kRightColumn + 10.0f));
  }

  DrawTopCentre(p.nameLabel, 512.0f, 600.0f);
  if (menu.userNameText != nullptr) DrawTopCentre(menu.userNameText, 512.0f, 630.0f);
  DrawTopCentre(p.nameChangeHint, 512.0f, 660.0f);
  if (menu.bestReplay && p.watchHint != nullptr) DrawTopCentre(p.watchHint, 512.0f, 695.0f);
  if (p.worldBestHint != nullptr) DrawTopCentre(p.worldBestHint, 512.0f, 725.0f);
}
}  // namespace

void LoadTitleMenuContent(TitleMenuPage& menu, Font* font, Texture* black) {
  TitleMenuPictures& p = menu.pictures;
  p.font = font;
  p.black = black;
  p.title = LoadTexture("Resource/title.png");
  p.credits = LoadTexture("Resource/credit.png");
  p.items[0] = LoadTexture("Resource/menu/menu_play.png");
  p.items[1] = LoadTexture("Resource/menu/menu_tutorial.png");
  p.items[2] = LoadTexture("Resource/menu/menu_stats.png");
  p.items[3] = LoadTexture("Resource/menu/menu_quit.png");
  p.selector = LoadTexture("Resource/menu/menuselect.png");
  p.digits = LoadDigitSet("Resource/overnum/*.png", 48);
  p.bestLabel = LoadTexture("Resource/high.png");
  p.killsLabel = LoadTexture("Resource/kills.png");
  p.flatFigures[0] = LoadTexture("Resource/spriteflat_pirate.png");
  p.flatFigures[1] = LoadTexture("Resource/spriteflat_captain.png");
  p.nameLabel = LoadTexture("Resource/unamelabel.png");
  p.nameChangeHint = LoadTexture("Resource/unamechange.png");
  // In the hint's own size; the game's 30-point font would shout.
  Font* hintFont = OpenFont("Resource/LiberationSans-Bold.ttf", kWatchHintPoints);
  p.watchHint = RenderTextTexture(hintFont, kWatchHint, TextColor{220, 220, 220, 220});
  p.verifiedLabel = RenderTextTexture(hintFont, kVerifiedLabel, TextColor{220, 220, 220, 220});
  p.worldBestHint = RenderTextTexture(hintFont, kWorldBestKeyHint, TextColor{220, 220, 220, 220});
  CloseFont(hintFont);
}

void UnloadTitleMenuContent(TitleMenuPage& menu) {
  TitleMenuPictures& p = menu.pictures;
  for (Texture* t : {p.title, p.credits, p.items[0], p.items[1], p.items[2], p.items[3], p.selector, p.bestLabel,
                     p.killsLabel, p.flatFigures[0], p.flatFigures[1], p.nameLabel, p.nameChangeHint, p.watchHint,
                     p.verifiedLabel, p.worldBestHint, menu.statsRankText, menu.userNameText})
    DestroyTexture(t);
  DestroyDigitSet(p.digits);
  menu = TitleMenuPage{};
}

void EnterTitleMenu(TitleMenuPage& menu, CircleShade& shade) {
  menu.selectorY = menu.selectorTargetY = kItemTop;
  menu.menuIndex = kPlay;
  menu.menuPage = 0;
  menu.fadeAlpha = 1.0f;
  menu.fadingIn = true;
  menu.fadingOut = false;
  menu.tutorialChosen = false;
  shade.minAlpha = 0.0f;
  SetMusicVolume(kMenuVolume);
}

PageChoice UpdateTitleMenu(TitleMenuPage& menu, CircleShade& shade, float t, const PlayerFiles& files) {
  if (menu.fadingOut) {
    // No input while the menu darkens; the game starts once it is black.
    menu.fadeAlpha += t;
    if (menu.fadeAlpha > 1.0f) {
      menu.fadeAlpha = 1.0f;
      shade.minAlpha = 1.0f;
      return menu.tutorialChosen ? PageChoice::PlayTutorial : PageChoice::Play;
    }
    return PageChoice::None;
  }
  if (menu.fadingIn) {
    menu.fadeAlpha -= t;
    if (menu.fadeAlpha < 0.0f) {
      menu.fadeAlpha = 0.0f;
      menu.fadingIn = false;
    }
  }
  if (menu.menuPage == 0) return UpdateMainPage(menu, t, files);
  if (menu.menuPage == 1) return UpdateStatsPage(menu);
  return PageChoice::None;
}

void DrawTitleMenu(const TitleMenuPage& menu, const PlayerFiles& files) {
  const TitleMenuPictures& p = menu.pictures;
  DrawTopCentre(p.title, 512.0f, 70.0f);
  if (menu.menuPage == 0) {
    DrawMainPage(menu);
  } else if (menu.menuPage == 1) {
    DrawStatsPage(menu, files);
  }
}

void DrawTitleMenuFade(const TitleMenuPage& menu) {
  // Black at no strength changes no pixel, but would still cost a blend of
  // the whole view every frame the menu stands.
  if (menu.fadeAlpha <= 0.0f && !PlainDrawing()) return;
  SetDrawColor(1.0f, 1.0f, 1.0f, menu.fadeAlpha);
  DrawStretched(menu.pictures.black, 0.0f, 1024.0f, 0.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

bool TitleMenuInBlack(const TitleMenuPage& menu) { return menu.fadeAlpha >= 1.0f; }

void ShowStatsPage(TitleMenuPage& menu, const PlayerFiles& files) {
  menu.menuPage = 1;
  // Back on the main page, Stats is still the item chosen.
  menu.menuIndex = kStats;
  menu.selectorY = menu.selectorTargetY = ItemY(kStats);
  menu.fadeAlpha = 0.0f;
  menu.fadingIn = false;
  RefreshStatsPage(menu, files);
}

void RefreshStatsPage(TitleMenuPage& menu, const PlayerFiles& files) {
  DestroyTexture(menu.userNameText);
  // A name that renders to nothing leaves the page without one.
  menu.userNameText =
      RenderTextTexture(menu.pictures.font, files.profile.Name().c_str(), TextColor{220, 220, 220, 220});
  DestroyTexture(menu.statsRankText);
  menu.statsRankText = nullptr;
  StartRankQuery(files.best.value);
  menu.bestVerified = files.best.Verified();
  // The best game can be watched when its replay reads and this game plays
  // by its rules; otherwise the hint is not shown.
  std::string problem;
  menu.bestReplay = ReadReplayFile(ReplayPath(kBestReplay), problem);
}

void ResetTitleMenu(TitleMenuPage& menu) {
  DestroyTexture(menu.statsRankText);
  DestroyTexture(menu.userNameText);
  TitleMenuPictures pictures = menu.pictures;
  menu = TitleMenuPage{};
  menu.pictures = pictures;
}
