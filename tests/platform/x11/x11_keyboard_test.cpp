// Typing on an X server of the test's own as a user with a German keyboard
// does (the layout loaded into the server, its AltGr on the right Alt):
// every character the layout makes with AltGr reaches an edit control and
// a dialog's password field; AltGr is neither Alt (no system key, so no
// character is lost as one) nor Ctrl+Alt (no accelerator), while the left
// Alt still picks a box's button and Ctrl+Alt an accelerator. On the
// server's own US layout, AltGr types what a plain X window reads. Dead
// keys and the Compose key type alike in every locale.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"
#include "modal_typer.h"
#include "settle.h"

// Last: Xlib's macros would clash with the headers above.
#include "desktop_fixture.h"
#include "test_keyboard.h"

namespace {

using namespace x11_test;  // the keys and their chords

// A key stroke and what it types (Windows-1252) on the German layout.
struct Stroke {
  Chord keys;
  const char* types;
};

// a b AltGr+Q c d AltGr+8 Shift+2 e, then the rest of what a password or
// an e-mail address may need, and characters Xlib gives as key symbols
// only (the euro, the low quote) or beyond ASCII (the superscript two).
const Stroke kGermanStrokes[] = {
    {{kKeyA}, "a"},
    {{kKeyB}, "b"},
    {{kKeyAltR, kKeyQ}, "@"},
    {{kKeyC}, "c"},
    {{kKeyD}, "d"},
    {{kKeyAltR, kKey8}, "["},
    {{kKeyShiftL, kKey2}, "\""},
    {{kKeyE}, "e"},
    {{kKeyAltR, kKeyE}, "\x80"},
    {{kKeyAltR, kKey9}, "]"},
    {{kKeyAltR, kKey7}, "{"},
    {{kKeyAltR, kKey0}, "}"},
    {{kKeyAltR, kKeyMinus}, "\\"},
    {{kKeyAltR, kKeyLess}, "|"},
    {{kKeyAltR, kKeyRightBracket}, "~"},
    {{kKeyAltR, kKeyV}, "\x84"},
    {{kKeyAltR, kKey2}, "\xB2"},
    {{kKeyGrave}, ""},  // dead: the circumflex on the next letter
    {{kKeyA}, "\xE2"},
    {{kKeyEqual}, ""},  // dead: the acute
    {{kKeyE}, "\xE9"},
};

// A keyboard with dead keys: how a test loads it (and what a plain window
// then reads, to know it took), and strokes with what they type.
struct DeadKeyboard {
  const char* name;
  const char* symbols;
  std::vector<Chord> check;
  const char* reads;
  std::vector<Chord> strokes;
  std::string types;
};

const DeadKeyboard kDeadKeyboards[] = {
    // 'e 'space "u `e 't ~n; then what people write with apostrophes and
    // quotes ("the", the diaeresis and the space bar, then a space), where
    // the letter with the accent is one Windows-1252 lacks (ś, ḿ, ĺ, ẗ, ń);
    // 'c (ç), two dead keys that do not combine ('` then e, ~' then x), and
    // the acute twice (´)
    {"US-international",
     "pc+us(intl)",
     {{kKeyApostrophe}},
     "\xB4",
     UsKeys("'e' \"u`e't~n it's I'm we'll \"the\"  'c '`e ~'x 'n ''"),
     "\xE9'\xFC\xE8't\xF1 it's I'm we'll \"the\" \xE7 '`e ~'x 'n \xB4"},
    // ^e ^a, the diaeresis (Shift+^) and i, ^space; the a where a US keyboard
    // has its q
    {"French",
     "pc+fr",
     {{kKeyQ}},
     "a",
     {{kKeyLeftBracket},
      {kKeyE},
      {kKeyLeftBracket},
      {kKeyQ},
      {kKeyShiftL, kKeyLeftBracket},
      {kKeyI},
      {kKeyLeftBracket},
      {kKeySpace}},
     "\xEA\xE2\xEF^"},
    // ^a, the dead acute and e
    {"German", "pc+de", {{kKeyShiftL, kKey2}}, "\"", {{kKeyGrave}, {kKeyA}, {kKeyEqual}, {kKeyE}}, "\xE2\xE9"},
};
std::vector<Chord> ChordsOf(const std::vector<Stroke>& strokes) {
  std::vector<Chord> chords;
  for (const Stroke& s : strokes) chords.push_back(s.keys);
  return chords;
}

std::string TypedBy(const std::vector<Stroke>& strokes) {
  std::string text;
  for (const Stroke& s : strokes) text += s.types;
  return text;
}

std::string TextOf(HWND wnd) {
  std::string text(static_cast<size_t>(GetWindowTextLength(wnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(wnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A log-in dialog's password field, as the shell's is.
constexpr char kDialogScript[] = R"(
1 DIALOG 0, 0, 182, 50
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Login"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Password:", -1, 7, 9, 40, 8
    EDITTEXT        1004, 52, 7, 123, 12, ES_AUTOHSCROLL | ES_PASSWORD
    DEFPUSHBUTTON   "OK", IDOK, 36, 30, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 96, 30, 50, 14
END
)";
constexpr int kPasswordField = 1004;

std::string& acceptedPassword() {
  static std::string s;
  return s;
}

INT_PTR CALLBACK LoginProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    if (LOWORD(wp) == IDOK) acceptedPassword() = TextOf(GetDlgItem(dlg, kPasswordField));
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

// The frame's accelerator, as the main window's Ctrl+Alt+D is.
constexpr WORD kCtrlAltDCommand = 100;
int& commandsSeen() {
  static int n;
  return n;
}

LRESULT FrameProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == kCtrlAltDCommand) {
    ++commandsSeen();
    return 0;
  }
  return DefWindowProc(wnd, msg, wp, lp);
}

class X11Keyboard : public x11_test::DesktopTest {
 protected:
  void SetUp() override {
    x11_test::DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(keyboard_.Open(server_.name(), &error)) << error;
    RegisterFrameClass();
    commandsSeen() = 0;
    acceptedPassword().clear();
  }

  void RegisterFrameClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "KeyboardTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
  }

  // Our display on the test's server again, opened as a program started in
  // the locale named (LC_ALL): the compose tables are that locale's.
  void OpenDisplayIn(const char* locale) {
    const char* before = std::getenv("LC_ALL");
    const std::string saved = before ? before : "";
    setenv("LC_ALL", locale, 1);
    win::ResetUserState();
    std::string error;
    auto x11 = win::display::MakeX11(server_.name().c_str(), &error);
    if (before)
      setenv("LC_ALL", saved.c_str(), 1);
    else
      unsetenv("LC_ALL");
    ASSERT_NE(x11, nullptr) << error;
    win::display::Use(std::move(x11));
    RegisterFrameClass();
  }

  void TearDown() override {
    typing_.Stop();
    keyboard_.Close();
    x11_test::DesktopTest::TearDown();
  }

  // The German layout, its AltGr on the right Alt.
  void LoadGermanLayout() {
    ASSERT_TRUE(keyboard_.LoadLayout("pc+de", {{kKeyShiftL, kKey2}}, "\""))
        << "the German layout did not take: a plain window does not read Shift+2 as '\"'";
  }

  // A window with an edit control that has the keyboard, once the server
  // gives it the window's keys; null when it does not.
  HWND OpenEdit(const char* title) {
    frame_ =
        CreateWindow("KeyboardTest", title, WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    edit_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 380, 24, frame_,
                         nullptr, nullptr, nullptr);
    SetFocus(edit_);
    if (!SettleUntil([&] { return keyboard_.FocusName() == title; })) return nullptr;
    return edit_;
  }

  // Takes in and dispatches until `done` holds; false at the deadline.
  // With an accelerator table, key messages go through it first, as a
  // frame's message loop does.
  template <typename Done>
  bool SettleUntil(Done done, HACCEL accelerators = nullptr) {
    const auto deadline = x11_test::DisplayDeadline();
    while (std::chrono::steady_clock::now() < deadline) {
      win::FlushDisplay();
      win::display::Active().Sync();
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (accelerators && TranslateAccelerator(frame_, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (done()) return true;
      win::display::Active().Wait(50);
    }
    return false;
  }

  // Types the chords into the window titled so from inside its modal loop,
  // once it is active and has the server's input focus.
  void TypeInto(const char* title, std::vector<Chord> chords) {
    typing_.Start([this, title = std::string(title), chords = std::move(chords)] {
      win::FlushDisplay();
      win::display::Active().Sync();
      if (TextOf(GetActiveWindow()) != title || keyboard_.FocusName() != title) return false;
      keyboard_.Type(chords);
      return true;
    });
  }

  x11_test::TestKeyboard keyboard_;
  x11_test::ModalTyper typing_;
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

// A user with a German keyboard types an address, a password: each
// character AltGr makes arrives, in order, in an edit control and in a
// dialog's password field (its Return still accepts the dialog).
TEST_F(X11Keyboard, EveryCharacterOfAGermanKeyboardReachesAnEditAndADialogsField) {
  LoadGermanLayout();
  const std::vector<Stroke> strokes(std::begin(kGermanStrokes), std::end(kGermanStrokes));
  const std::string expected = TypedBy(strokes);

  HWND edit = OpenEdit("Typing");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  keyboard_.Type(ChordsOf(strokes));
  SettleUntil([&] { return TextOf(edit).size() >= expected.size(); });
  EXPECT_EQ(TextOf(edit), expected);

  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("KeyboardTest", kDialogScript, sizeof kDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  std::vector<Chord> chords = ChordsOf(strokes);
  chords.push_back({kKeyReturn});
  TypeInto("Login", chords);
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1), frame_, LoginProc, 0), IDOK);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the dialog did not get the keyboard";
  EXPECT_FALSE(typing_.gaveUp()) << "Return did not accept the dialog";
  EXPECT_EQ(acceptedPassword(), expected);
}

// Users who write with accents type them with dead keys, as on the desktop
// they came from: a dead key and a letter it combines with type the
// combined letter, the dead key and the space bar the accent's own
// character, and the dead key and any other key both; so also where the
// letter with the accent is one the program's character set lacks. The
// same in a UTF-8 locale as in the "C" one, whose compose tables differ.
TEST_F(X11Keyboard, DeadKeysComposeOnUsInternationalFrenchAndGermanKeyboards) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    OpenDisplayIn(locale);
    if (HasFatalFailure()) return;
    for (const DeadKeyboard& k : kDeadKeyboards) {
      SCOPED_TRACE(k.name);
      ASSERT_TRUE(keyboard_.LoadLayout(k.symbols, k.check, k.reads)) << "the layout did not take";
      HWND edit = OpenEdit(k.name);
      ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
      keyboard_.Type(k.strokes);
      SettleUntil([&] { return TextOf(edit).size() >= k.types.size(); });
      EXPECT_EQ(TextOf(edit), k.types);
      DestroyWindow(frame_);
    }
  }
}

// The keyboards whose every dead key is typed with every letter: how a test
// loads each, and what a plain window then reads, to know it took.
struct Layout {
  const char* name;
  const char* symbols;
  std::vector<Chord> check;
  const char* reads;
};
const Layout kDeadKeyLayouts[] = {
    {"US-international", "pc+us(intl)", {{kKeyApostrophe}}, "\xB4"},
    {"German", "pc+de", {{kKeyShiftL, kKey2}}, "\""},
    {"French", "pc+fr", {{kKeyQ}}, "a"},
    {"Spanish", "pc+es", {{kKeyEqual}}, "\xA1"},
};

// What the desktop's UTF-8 compose tables (which most locales use) compose
// of a dead key and one key after it, by the names of their key symbols
// ("dead_acute", "e"), in UTF-8.
using ComposeTable = std::map<std::pair<std::string, std::string>, std::string>;
ComposeTable DeadKeyPairsOfTheDesktop() {
  ComposeTable pairs;
  std::ifstream in("/usr/share/X11/locale/en_US.UTF-8/Compose");
  std::string line;
  // <dead_acute> <e>    : "é"   eacute
  while (std::getline(in, line)) {
    if (line.rfind("<dead_", 0) != 0) continue;
    const size_t end = line.find('>');
    const size_t second = line.find_first_not_of(" \t", end + 1);
    if (second == std::string::npos || line[second] != '<') continue;
    const size_t secondEnd = line.find('>', second);
    const size_t colon = line.find_first_not_of(" \t", secondEnd + 1);
    if (colon == std::string::npos || line[colon] != ':') continue;  // a longer sequence
    std::string value;
    for (size_t i = line.find('"', colon) + 1; i > 0 && i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    pairs[{line.substr(1, end - 1), line.substr(second + 1, secondEnd - second - 1)}] = value;
  }
  return pairs;
}

// The UTF-8 text as one Windows-1252 character; "" when it is no single
// character that code page holds.
std::string OneWindows1252Character(const std::string& utf8) {
  iconv_t convert = iconv_open("WINDOWS-1252", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = utf8;
  char out[8];
  char* from = in.data();
  char* to = out;
  size_t left = in.size(), room = sizeof out;
  const bool converted = iconv(convert, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
  iconv_close(convert);
  return converted && to - out == 1 ? std::string(out, 1) : "";
}

// What the dead key and the letter should type: what the desktop's table
// composes of them where Windows-1252 holds it (and the acute and c the
// cedilla, as older tables and Windows' US-international have it); else
// the accent's own character (what the table gives it with the space bar,
// where held) and the letter.
std::string DeadKeyAndLetter(const ComposeTable& desktop, const std::string& dead, char letter) {
  if (dead == "dead_acute" && (letter == 'c' || letter == 'C')) return letter == 'c' ? "\xE7" : "\xC7";
  if (auto it = desktop.find({dead, std::string(1, letter)}); it != desktop.end())
    if (std::string held = OneWindows1252Character(it->second); !held.empty()) return held;
  std::string own;
  if (auto it = desktop.find({dead, "space"}); it != desktop.end()) own = OneWindows1252Character(it->second);
  return own + letter;
}

// Every dead key of the US-international, German, French and Spanish
// keyboards, followed by every letter, types what the letter with the
// accent is where the program's character set holds it, or else both: the
// same keys give the same text in the "C" locale and in a UTF-8 one (a
// password typed in one logs in from the other).
TEST_F(X11Keyboard, EveryDeadKeyAndLetterTypeTheSameInEveryLocale) {
  const ComposeTable desktop = DeadKeyPairsOfTheDesktop();
  ASSERT_FALSE(desktop.empty()) << "no compose table of the desktop in /usr/share/X11/locale/en_US.UTF-8";
  std::map<std::string, std::string> typedInC;
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    OpenDisplayIn(locale);
    if (HasFatalFailure()) return;
    for (const Layout& layout : kDeadKeyLayouts) {
      SCOPED_TRACE(layout.name);
      ASSERT_TRUE(keyboard_.LoadLayout(layout.symbols, layout.check, layout.reads)) << "the layout did not take";
      const std::vector<KeyOfLayout> keys = keyboard_.KeysOfLayout();
      std::vector<Chord> letters(52);
      for (const KeyOfLayout& k : keys) {
        if (k.sym >= XK_a && k.sym <= XK_z) letters[k.sym - XK_a] = k.chord;
        if (k.sym >= XK_A && k.sym <= XK_Z) letters[26 + (k.sym - XK_A)] = k.chord;
      }
      for (const Chord& letter : letters) ASSERT_FALSE(letter.empty()) << "a letter is missing from the layout";
      // Each dead key with every letter, then the space bar, which ends
      // nothing and tells the dead keys apart in the text.
      std::vector<Chord> chords;
      std::vector<std::string> deadKeys;
      std::string expected;
      for (const KeyOfLayout& k : keys) {
        if (k.sym < XK_dead_grave || k.sym > 0xFE93) continue;
        deadKeys.push_back(keyboard_.NameOf(k.sym));
        for (size_t i = 0; i < letters.size(); ++i) {
          chords.push_back(k.chord);
          chords.push_back(letters[i]);
          expected += DeadKeyAndLetter(desktop, deadKeys.back(), static_cast<char>(i < 26 ? 'a' + i : 'A' + i - 26));
        }
        chords.push_back({kKeySpace});
        expected += ' ';
      }
      ASSERT_GE(deadKeys.size(), 5u) << "the layout has fewer dead keys than it should";
      HWND edit = OpenEdit(layout.name);
      ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
      keyboard_.Type(chords);
      SettleUntil([&] {
        const std::string text = TextOf(edit);
        return std::count(text.begin(), text.end(), ' ') >= std::ssize(deadKeys);
      });
      const std::string text = TextOf(edit);
      // Dead key by dead key, for a message that names the one that failed.
      std::istringstream got(text), want(expected);
      for (const std::string& dead : deadKeys) {
        std::string gotPart, wantPart;
        std::getline(got, gotPart, ' ');
        std::getline(want, wantPart, ' ');
        EXPECT_EQ(gotPart, wantPart) << dead;
      }
      if (std::string(locale) == "C")
        typedInC[layout.name] = text;
      else
        EXPECT_EQ(text, typedInC[layout.name]) << "the same keys typed otherwise in the C locale";
      DestroyWindow(frame_);
    }
  }
}

// The Compose key composes from its first press on, as the desktop's UTF-8
// tables say, the same in the "C" locale as in a UTF-8 one (whose tables
// differ): ' e gives é, o e œ and C = the euro; a sequence whose character
// the program's character set lacks (- >, the arrow) types nothing.
TEST_F(X11Keyboard, TheComposeKeyComposesTheSameInEveryLocaleFromItsFirstPress) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    OpenDisplayIn(locale);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(keyboard_.LoadLayout("pc+us+compose(ralt)", {{kKeyAltR, kKeyQ}}, "q")) << "the layout did not take";
    bool hasCompose = false;
    for (const KeyOfLayout& k : keyboard_.KeysOfLayout()) hasCompose = hasCompose || k.sym == XK_Multi_key;
    ASSERT_TRUE(hasCompose) << "the layout has no Compose key";
    HWND edit = OpenEdit("Compose");
    ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
    const std::string expected = "\xE9\x9C\x80x";
    keyboard_.Type({{kKeyAltR},
                    {kKeyApostrophe},
                    {kKeyE},
                    {kKeyAltR},
                    {kKeyO},
                    {kKeyE},
                    {kKeyAltR},
                    {kKeyShiftL, kKeyC},
                    {kKeyEqual},
                    {kKeyAltR},
                    {kKeyMinus},
                    {kKeyShiftL, kKeyPeriod},
                    {kKeyX}});
    SettleUntil([&] { return TextOf(edit).size() >= expected.size(); });
    EXPECT_EQ(TextOf(edit), expected);
    DestroyWindow(frame_);
  }
}

// Under a window manager (openbox frames the windows and gives them the
// focus) dead keys and the Compose key (pressed first in each window)
// compose as well, in an edit and in a dialog's password field, with no X
// error.
TEST_F(X11Keyboard, UnderAWindowManagerDeadKeysComposeInAnEditAndADialogsField) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("openbox"), "openbox is not installed");
  ASSERT_TRUE(StartWindowManager()) << "openbox did not start";
  const DeadKeyboard& k = kDeadKeyboards[0];
  ASSERT_TRUE(keyboard_.LoadLayout("pc+us(intl)+compose(ralt)", k.check, k.reads)) << "the layout did not take";
  std::vector<Chord> strokes{{kKeyAltR}, {kKeyO}, {kKeyE}};  // Compose o e: œ
  strokes.insert(strokes.end(), k.strokes.begin(), k.strokes.end());
  const std::string types = "\x9C" + k.types;
  testing::internal::CaptureStderr();
  HWND edit = OpenEdit("Typing");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  keyboard_.Type(strokes);
  SettleUntil([&] { return TextOf(edit).size() >= types.size(); });
  EXPECT_EQ(TextOf(edit), types);

  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("KeyboardTest", kDialogScript, sizeof kDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  std::vector<Chord> chords = strokes;
  chords.push_back({kKeyReturn});
  TypeInto("Login", chords);
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1), frame_, LoginProc, 0), IDOK);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the dialog did not get the keyboard";
  EXPECT_EQ(acceptedPassword(), types);
  x11_test::Settle();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
}

// AltGr and a letter type the layout's character, also where Ctrl+Alt and
// that letter is an accelerator (AltGr+D is ð): the accelerator is the
// left Ctrl's and Alt's. The left Alt and a letter still pick a box's
// button by its mnemonic.
TEST_F(X11Keyboard, AltGrIsNeitherAltNorCtrlAlt) {
  LoadGermanLayout();
  HWND edit = OpenEdit("Frame");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  ACCEL accel{FVIRTKEY | FCONTROL | FALT, 'D', kCtrlAltDCommand};
  HACCEL table = CreateAcceleratorTable(&accel, 1);
  ASSERT_NE(table, nullptr);
  // x last: once it is in, every key before it has been acted on.
  keyboard_.Type({{kKeyAltR, kKeyD}, {kKeyControlL, kKeyAltL, kKeyD}, {kKeyX}});
  SettleUntil([&] { return !TextOf(edit).empty() && TextOf(edit).back() == 'x'; }, table);
  EXPECT_EQ(TextOf(edit), "\xF0x");  // ð, and nothing of Ctrl+Alt+D
  EXPECT_EQ(commandsSeen(), 1);
  DestroyAcceleratorTable(table);

  // Return would pick Yes, the default; Alt+N picks No.
  TypeInto("Box", {{kKeyAltL, kKeyN}});
  EXPECT_EQ(MessageBox(frame_, "Delete File Cache?", "Box", MB_YESNO | MB_ICONQUESTION), IDNO);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the box did not get the keyboard";
  EXPECT_FALSE(typing_.gaveUp()) << "Alt+N did not answer the box";
}

// Xvfb's own US layout has an ISO_Level3_Shift key and no third level on
// the letters: held, the letters type themselves, as a plain window reads
// them.
TEST_F(X11Keyboard, OnTheUsLayoutAltGrTypesWhatAPlainWindowReads) {
  const std::vector<Chord> chords{{kKeyK}, {kKeyW}, {kKeyLevel3, kKeyQ}, {kKeyLevel3, kKeyE}, {kKeyShiftL, kKey2},
                                  {kKeyK}, {kKeyW}};
  const std::string plain = keyboard_.PlainWindowReads(chords);
  EXPECT_EQ(plain, "kwqe@kw");
  HWND edit = OpenEdit("Typing");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  keyboard_.Type(chords);
  SettleUntil([&] { return TextOf(edit).size() >= plain.size(); });
  EXPECT_EQ(TextOf(edit), plain);
}

}  // namespace
