// Loading the localised texts at start-up and rendering the label images.
#include <cstring>

#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/text_render.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr uint32_t LabelTextColour = 0x0A0A0A;        // (10, 10, 10)
constexpr uint32_t LabelBackgroundColour = 0xC8C8C8;  // (200, 200, 200)
constexpr uint32_t PromptTextColour = 0xFFFFFF;
constexpr uint32_t PromptBackgroundColour = 0x000000;
constexpr int32_t LabelWeight = 700;
// lang.ini is read from the start once per key: a file larger than any word list
// (a sparse file, a disk image under that name) is taken as no file at all.
constexpr int64_t LangFileMaxBytes = 1 << 20;

// Wraps the arguments that the single-line labels share, so a call differs only in target, font,
// colours and text. The font is the caller's and must outlive the call.
void RenderLabel(Surface& target, const Display& display, plat::FontHandle font, uint32_t colour,
                 const char16_t* text, uint32_t background) {
  RenderTextWithFont(target, display, font, colour, text, TextLinesOnly, 0, 0, 0, background);
}

}  // namespace

LanguageState& Language() {
  // The initialiser runs once, on the first call, so the English defaults are in place even when a
  // caller asks before LoadLanguage has run.
  static LanguageState state = [] {
    LanguageState s{};
    plat::CopyText(s.NoServiceText, LangStatusCapacity, u"No Service");
    plat::CopyText(s.FlightModeText, LangStatusCapacity, u"Flight Mode");
    return s;
  }();
  return state;
}

void ResetLanguageState() {
  LanguageState& s = Language();
  // Clearing the whole record first leaves no tail of a longer text behind the terminators. The
  // object is overwritten in place, so references from Language() stay valid.
  s = LanguageState{};
  plat::CopyText(s.NoServiceText, LangStatusCapacity, u"No Service");
  plat::CopyText(s.FlightModeText, LangStatusCapacity, u"Flight Mode");
}

void LoadLanguage() {
  LanguageState& s = Language();
  char16_t folder[plat::kMaxPath] = {};
  char16_t path[plat::kMaxPath] = {};
  plat::FileHandle file = nullptr;
  // When the folder or the path cannot be had, file stays null and every read below yields its
  // default, so the rest needs no separate branch.
  if (plat::GetProgramFolder(folder, plat::kMaxPath) &&
      plat::FormatText(path, plat::kMaxPath, u"%s\\lang.ini", folder) > 0) {
    file = plat::CreateFile(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, plat::OPEN_EXISTING,
                            plat::FILE_ATTRIBUTE_NORMAL);
    if (file == plat::kInvalidFile) file = nullptr;  // missing file: defaults only
    // The limit is 1 << 20 = 1048576 bytes, and a file of exactly that size is still read. Setting
    // the handle to null after closing keeps the last line from closing it twice.
    if (file && plat::FileSize(file) > LangFileMaxBytes) {
      plat::CloseFile(file);
      file = nullptr;
    }
  }

  ReadLangValue(file, u"s_NoService=", s.NoServiceText, u"No Service", LangStatusCapacity);
  ReadLangValue(file, u"s_FlightMode=", s.FlightModeText, u"Flight Mode", LangStatusCapacity);

  ProgramScreen& screen = Screen();
  SkinState& skin = Skin();
  const Display& display = screen.display;
  // BoldTextHeight must already be set by the start-up metrics. Without a font the label images
  // stay as they were, while the status texts above are already read.
  plat::FontHandle font = CreateUiFont(screen.layout.BoldTextHeight, LabelWeight);
  if (font) {
    RenderLabel(skin.QuitMarkText, display, font, PromptTextColour, u" ?", PromptBackgroundColour);

    char16_t value[LangLabelCapacity];
    // One buffer serves all labels, as each read overwrites it with a value or its own default.
    // This one is cut to LangOkCapacity, so at most 9 characters are kept.
    ReadLangValue(file, u"s_OK=", value, u"OK", LangOkCapacity);
    RenderLabel(skin.OkLabelText, display, font, LabelTextColour, value, LabelBackgroundColour);

    ReadLangValue(file, u"s_Cancel=", value, u"Cancel", LangLabelCapacity);
    RenderLabel(skin.CancelLabelText, display, font, LabelTextColour, value, LabelBackgroundColour);

    // The same text is rendered twice, white on black for the prompt and dark on grey for the
    // label, so value must not change in between.
    ReadLangValue(file, u"s_Quit=", value, u"Quit", LangLabelCapacity);
    RenderLabel(skin.QuitPromptText, display, font, PromptTextColour, value, PromptBackgroundColour);
    RenderLabel(skin.QuitLabelText, display, font, LabelTextColour, value, LabelBackgroundColour);
    RenderLabel(skin.MoreLabelText, display, font, LabelTextColour, u"...", LabelBackgroundColour);

    // This label wraps inside a button frame less 8 pixels, so the skin pictures must be loaded: a
    // 300 pixel image has frames of 100 and gives a text width of 92.
    ReadLangValue(file, u"s_NowPlaying=", value, u"Now Playing", LangLabelCapacity);
    RenderText(skin.NowPlayingLabelText, display, screen.layout.TextHeight, LabelWeight, LabelTextColour, value,
               TextCentredWrap, skin.MenuButtonWidth - 8, skin.MenuButtonImage.height, 0, LabelBackgroundColour);
    plat::DeleteFont(font);
  }
  if (file) plat::CloseFile(file);
}
