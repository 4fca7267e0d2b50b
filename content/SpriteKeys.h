// Resource keys of the game's sprites, so screens name pictures by constant rather than by
// string, and the size and slice insets of each picture (content/sprites/<name>.png,
// drawn by scripts/gen-sprites).
#pragma once

#include <array>

namespace content::sprite_keys {

// Buttons: 240x96 and larger, pressed versions sit lower on their lip.
inline constexpr const char* BtnBlue = "Sprites/btn_blue";
// Shares the 240x96 size and 40-pixel insets of BtnBlue, so swapping the two while the button is
// held keeps the rim in place. The hall draws both at 96x96, where the stretchable middle shrinks
// from 160 to 16 pixels wide.
inline constexpr const char* BtnBluePressed = "Sprites/btn_blue_pressed";
// The 46-pixel insets leave a middle of 228x20 that stretches; the fail, win and pressed versions
// agree in size and insets.
inline constexpr const char* BtnContinueFail = "Sprites/btn_continue_fail";
inline constexpr const char* BtnContinueFailPressed = "Sprites/btn_continue_fail_pressed";
inline constexpr const char* BtnContinueWin = "Sprites/btn_continue_win";
inline constexpr const char* BtnContinueWinPressed = "Sprites/btn_continue_win_pressed";
inline constexpr const char* BtnGreen = "Sprites/btn_green";
inline constexpr const char* BtnGreenPressed = "Sprites/btn_green_pressed";
// Has no pressed partner: a button with this face passes null for it, and MakeButton then sets up
// no sprite swap.
inline constexpr const char* BtnGrey = "Sprites/btn_grey";
// The hall draws this at 420x96, its own height, so just the middle widens, from 160 to 340
// pixels.
inline constexpr const char* BtnPurple = "Sprites/btn_purple";
inline constexpr const char* BtnPurplePressed = "Sprites/btn_purple_pressed";
inline constexpr const char* BtnRed = "Sprites/btn_red";
inline constexpr const char* BtnRedPressed = "Sprites/btn_red_pressed";
// The hall draws it at its own 400x140, so slicing changes nothing there; at other sizes the
// 288x28 middle takes up the difference.
inline constexpr const char* BtnStart = "Sprites/btn_start";
inline constexpr const char* BtnStartPressed = "Sprites/btn_start_pressed";
// Used twice in each shop skill button of the hall: as the face and, tinted dark, as the cover of
// the same shape. Both must keep the same picture and size for the cover to fit.
inline constexpr const char* BtnYellow = "Sprites/btn_yellow";
inline constexpr const char* BtnYellowPressed = "Sprites/btn_yellow_pressed";

// Round icon buttons and toggles (settings screen: sound, music, haptics on and off).
inline constexpr const char* ArrowLeft = "Sprites/arrow_left";
inline constexpr const char* ArrowRight = "Sprites/arrow_right";
// This and BtnSkin are drawn at their own 128x128 by the hall, with the badge and caption placed
// by offsets that suit that size.
inline constexpr const char* BtnMap = "Sprites/btn_map";
inline constexpr const char* BtnSkin = "Sprites/btn_skin";
inline constexpr const char* HapticOff = "Sprites/haptic_off";
inline constexpr const char* HapticOn = "Sprites/haptic_on";
inline constexpr const char* IconClose = "Sprites/icon_close";
inline constexpr const char* IconSettings = "Sprites/icon_settings";
// Each on and off pair shares one size, 128x128, so a toggle can change the sprite without
// touching the layout.
inline constexpr const char* MusicOff = "Sprites/music_off";
inline constexpr const char* MusicOn = "Sprites/music_on";
inline constexpr const char* SoundOff = "Sprites/sound_off";
inline constexpr const char* SoundOn = "Sprites/sound_on";

// Small icons.
inline constexpr const char* Badge = "Sprites/badge";
// The picture of the flying coin, built at 8x8 from a 48x48 file because the effect scales it up.
// The hall's gold amounts use IconGold instead.
inline constexpr const char* Coin = "Sprites/coin";
inline constexpr const char* IconGold = "Sprites/icon_gold";
// Taller than wide, 64x80: a rectangle of ratio 4:5 keeps its shape.
inline constexpr const char* IconLock = "Sprites/icon_lock";
inline constexpr const char* IconStar = "Sprites/icon_star";
// 40x48, which the hall draws at 30x36; both are 5:6, so the arrow isn't distorted.
inline constexpr const char* IconUpArrow = "Sprites/icon_up_arrow";
// 64x48, drawn by the hall at 44x33 and 56x42, all 4:3. Keep that ratio when choosing another
// size.
inline constexpr const char* IconVideo = "Sprites/icon_video";

// Digits for number widgets.
inline constexpr const char* Num0 = "Sprites/num_0";
// All ten digits are 48x64, so a number can be laid out at a fixed step per digit.
inline constexpr const char* Num1 = "Sprites/num_1";
inline constexpr const char* Num2 = "Sprites/num_2";
inline constexpr const char* Num3 = "Sprites/num_3";
inline constexpr const char* Num4 = "Sprites/num_4";
inline constexpr const char* Num5 = "Sprites/num_5";
inline constexpr const char* Num6 = "Sprites/num_6";
inline constexpr const char* Num7 = "Sprites/num_7";
inline constexpr const char* Num8 = "Sprites/num_8";
// Num below lists the digits in order, so the digit itself is the index: 407 takes Num[4], Num[0]
// and Num[7]. The index must stay within 0 to 9, as the array's operator[] does no range check.
inline constexpr const char* Num9 = "Sprites/num_9";

// Match HUD: radar marker, leader rows, the skiff's catch ring, messages, joystick.
inline constexpr const char* CatchRing = "Sprites/catch_ring";
// A white disc, tinted for colour swatches and masks over round pictures.
inline constexpr const char* Disc = "Sprites/disc";
// A soft round glow.
inline constexpr const char* Glow = "Sprites/glow";
// At their own sizes, 260 and 120, a centred knob can move (260 - 120) / 2 = 70 pixels before it
// crosses the base's edge.
inline constexpr const char* JoystickBase = "Sprites/joystick_base";
inline constexpr const char* JoystickKnob = "Sprites/joystick_knob";
// The 32-pixel insets leave just 8 of the 72 pixels of height to stretch; at the hall's 400x96
// nickname field that band grows to 32.
inline constexpr const char* MsgBox = "Sprites/msg_box";
inline constexpr const char* RadarArrow = "Sprites/radar_arrow";
inline constexpr const char* RadarMarker = "Sprites/radar_marker";
inline constexpr const char* RankHead = "Sprites/rank_head";
// With insets of 26 at top and bottom, 4 of the 56 pixels of height stretch, so a row suits
// changes of width better than a height under 52.
inline constexpr const char* RankRow = "Sprites/rank_row";
inline constexpr const char* TipBanner = "Sprites/tip_banner";

// Results, medals by rank, panels and bars.
inline constexpr const char* BannerDefeat = "Sprites/banner_defeat";
// As large as BannerDefeat, 560x200, so one image can show either result.
inline constexpr const char* BannerVictory = "Sprites/banner_victory";
inline constexpr const char* CardBg = "Sprites/card_bg";
// The three medals share 96x112 but, unlike the digits, have no array: code picking one by rank
// has to name the constant.
inline constexpr const char* Medal1 = "Sprites/medal_1";
inline constexpr const char* Medal2 = "Sprites/medal_2";
inline constexpr const char* Medal3 = "Sprites/medal_3";
inline constexpr const char* Panel = "Sprites/panel";
// Insets at left and right only: the 22-pixel ends keep their shape, the 376 pixels between them
// stretch, and the height scales as a whole. Picture makes it a sliced image, which the hall then
// turns into a filled one to show part of the bar.
inline constexpr const char* ProgressFill = "Sprites/progress_fill";
// Must match ProgressFill in size, as the hall lays both at the same place.
inline constexpr const char* ProgressFrame = "Sprites/progress_frame";
inline constexpr const char* StampDestroyed = "Sprites/stamp_destroyed";

// Guide artwork, tinted with the player's colour.
inline constexpr const char* GuideArrow = "Sprites/guide_arrow";
inline constexpr const char* GuideHand = "Sprites/guide_hand";

// Skin and map pictures (the shopSprite keys of the configuration).
inline constexpr const char* MapsLagoon = "Sprites/Maps/Lagoon";
// The inner slash becomes a folder, sprites/Maps/Reef.png, and the capitals are kept, which
// matters on a case-sensitive file system.
inline constexpr const char* MapsReef = "Sprites/Maps/Reef";
inline constexpr const char* MapsStorm = "Sprites/Maps/Storm";
inline constexpr const char* SkinsComet = "Sprites/Skins/Comet";
inline constexpr const char* SkinsDart = "Sprites/Skins/Dart";
inline constexpr const char* SkinsHornet = "Sprites/Skins/Hornet";
inline constexpr const char* SkinsManta = "Sprites/Skins/Manta";
// A new picture needs a row in All besides its constant, since registration walks that table and a
// key without a row gets no loader.
inline constexpr const char* SkinsTitan = "Sprites/Skins/Titan";
// The ten digit pictures, by digit.
inline constexpr std::array<const char*, 10> Num = {Num0, Num1, Num2, Num3, Num4,
                                                    Num5, Num6, Num7, Num8, Num9};

// One picture: its key, its size in pixels and its 9-slice insets (left, bottom, right,
// top; zero for pictures drawn at their own size).
struct SpriteInfo {
  // Serves both as the asset key and as the source of the file name. It points at a string
  // literal, so copies of the record may keep the pointer.
  const char* key;
  // Width and height are what the PNG is expected to have. A difference is logged, and the file's
  // own size is used.
  int width;
  int height;
  // A single non-zero inset makes Picture draw the sprite sliced. Opposite insets should add up to
  // less than the picture's size, as 22 + 22 of 420 do.
  std::array<int, 4> border;
};

// Every sprite the game registers.
inline constexpr SpriteInfo All[] = {
    {BtnBlue, 240, 96, {40, 40, 40, 40}},
    {BtnBluePressed, 240, 96, {40, 40, 40, 40}},
    {BtnContinueFail, 320, 112, {46, 46, 46, 46}},
    {BtnContinueFailPressed, 320, 112, {46, 46, 46, 46}},
    {BtnContinueWin, 320, 112, {46, 46, 46, 46}},
    {BtnContinueWinPressed, 320, 112, {46, 46, 46, 46}},
    {BtnGreen, 240, 96, {40, 40, 40, 40}},
    {BtnGreenPressed, 240, 96, {40, 40, 40, 40}},
    {BtnGrey, 240, 96, {40, 40, 40, 40}},
    {BtnPurple, 240, 96, {40, 40, 40, 40}},
    {BtnPurplePressed, 240, 96, {40, 40, 40, 40}},
    {BtnRed, 240, 96, {40, 40, 40, 40}},
    {BtnRedPressed, 240, 96, {40, 40, 40, 40}},
    {BtnStart, 400, 140, {56, 56, 56, 56}},
    {BtnStartPressed, 400, 140, {56, 56, 56, 56}},
    {BtnYellow, 240, 96, {40, 40, 40, 40}},
    {BtnYellowPressed, 240, 96, {40, 40, 40, 40}},
    {ArrowLeft, 96, 96, {0, 0, 0, 0}},
    {ArrowRight, 96, 96, {0, 0, 0, 0}},
    {BtnMap, 128, 128, {0, 0, 0, 0}},
    {BtnSkin, 128, 128, {0, 0, 0, 0}},
    {HapticOff, 128, 128, {0, 0, 0, 0}},
    {HapticOn, 128, 128, {0, 0, 0, 0}},
    {IconClose, 72, 72, {0, 0, 0, 0}},
    {IconSettings, 112, 112, {0, 0, 0, 0}},
    {MusicOff, 128, 128, {0, 0, 0, 0}},
    {MusicOn, 128, 128, {0, 0, 0, 0}},
    {SoundOff, 128, 128, {0, 0, 0, 0}},
    {SoundOn, 128, 128, {0, 0, 0, 0}},
    {Badge, 36, 36, {0, 0, 0, 0}},
    {Coin, 48, 48, {0, 0, 0, 0}},
    {IconGold, 64, 64, {0, 0, 0, 0}},
    {IconLock, 64, 80, {0, 0, 0, 0}},
    {IconStar, 96, 96, {0, 0, 0, 0}},
    {IconUpArrow, 40, 48, {0, 0, 0, 0}},
    {IconVideo, 64, 48, {0, 0, 0, 0}},
    {Num0, 48, 64, {0, 0, 0, 0}},
    {Num1, 48, 64, {0, 0, 0, 0}},
    {Num2, 48, 64, {0, 0, 0, 0}},
    {Num3, 48, 64, {0, 0, 0, 0}},
    {Num4, 48, 64, {0, 0, 0, 0}},
    {Num5, 48, 64, {0, 0, 0, 0}},
    {Num6, 48, 64, {0, 0, 0, 0}},
    {Num7, 48, 64, {0, 0, 0, 0}},
    {Num8, 48, 64, {0, 0, 0, 0}},
    {Num9, 48, 64, {0, 0, 0, 0}},
    {CatchRing, 128, 128, {0, 0, 0, 0}},
    {Disc, 256, 256, {0, 0, 0, 0}},
    {Glow, 128, 128, {0, 0, 0, 0}},
    {JoystickBase, 260, 260, {0, 0, 0, 0}},
    {JoystickKnob, 120, 120, {0, 0, 0, 0}},
    {MsgBox, 360, 72, {32, 32, 32, 32}},
    {RadarArrow, 36, 28, {0, 0, 0, 0}},
    {RadarMarker, 72, 72, {0, 0, 0, 0}},
    {RankHead, 44, 44, {0, 0, 0, 0}},
    {RankRow, 320, 56, {26, 26, 26, 26}},
    {TipBanner, 600, 96, {44, 44, 44, 44}},
    {BannerDefeat, 560, 200, {0, 0, 0, 0}},
    {BannerVictory, 560, 200, {0, 0, 0, 0}},
    {CardBg, 300, 400, {44, 44, 44, 44}},
    {Medal1, 96, 112, {0, 0, 0, 0}},
    {Medal2, 96, 112, {0, 0, 0, 0}},
    {Medal3, 96, 112, {0, 0, 0, 0}},
    {Panel, 560, 720, {60, 60, 60, 60}},
    {ProgressFill, 420, 44, {22, 0, 22, 0}},
    {ProgressFrame, 420, 44, {22, 0, 22, 0}},
    {StampDestroyed, 220, 220, {0, 0, 0, 0}},
    {GuideArrow, 400, 160, {0, 0, 0, 0}},
    {GuideHand, 120, 140, {0, 0, 0, 0}},
    {MapsLagoon, 256, 256, {0, 0, 0, 0}},
    {MapsReef, 256, 256, {0, 0, 0, 0}},
    {MapsStorm, 256, 256, {0, 0, 0, 0}},
    {SkinsComet, 256, 256, {0, 0, 0, 0}},
    {SkinsDart, 256, 256, {0, 0, 0, 0}},
    {SkinsHornet, 256, 256, {0, 0, 0, 0}},
    {SkinsManta, 256, 256, {0, 0, 0, 0}},
    {SkinsTitan, 256, 256, {0, 0, 0, 0}},
};

}  // namespace content::sprite_keys
