// Typing on an X server of the test's own as a user with a German keyboard
// does (the layout loaded into the server, its AltGr on the right Alt):
// every character the layout makes with AltGr reaches an edit control and
// a dialog's password field; AltGr is neither Alt (no system key, so no
// character is lost as one) nor Ctrl+Alt (no accelerator), while the left
// Alt still picks a box's button and Ctrl+Alt an accelerator. On the
// server's own US layout, AltGr types what a plain X window reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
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
    // 'e 'space "u `e 't ~n
    {"US-international",
     "pc+us(intl)",
     {{kKeyApostrophe}},
     "\xB4",
     {{kKeyApostrophe},
      {kKeyE},
      {kKeyApostrophe},
      {kKeySpace},
      {kKeyShiftL, kKeyApostrophe},
      {kKeyU},
      {kKeyGrave},
      {kKeyE},
      {kKeyApostrophe},
      {kKeyT},
      {kKeyShiftL, kKeyGrave},
      {kKeyN}},
     "\xE9'\xFC\xE8't\xF1"},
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
  char text[256] = {};
  GetWindowText(wnd, text, sizeof text);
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
// character, and the dead key and any other key both. So with the compose
// tables of a UTF-8 locale as with those of the "C" one; and where they
// compose a letter the program's character set lacks (the acute and n:
// ń), it types nothing, never another.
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
  // The acute and n compose ń in a UTF-8 locale (the x after it tells when
  // the keys are in).
  ASSERT_TRUE(keyboard_.LoadLayout("pc+us(intl)", {{kKeyApostrophe}}, "\xB4"));
  HWND edit = OpenEdit("Lacking");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  keyboard_.Type({{kKeyApostrophe}, {kKeyN}, {kKeyX}});
  SettleUntil([&] { return !TextOf(edit).empty(); });
  EXPECT_EQ(TextOf(edit), "x");
}

// Under a window manager (openbox frames the windows and gives them the
// focus) dead keys compose as well, in an edit and in a dialog's password
// field, with no X error.
TEST_F(X11Keyboard, UnderAWindowManagerDeadKeysComposeInAnEditAndADialogsField) {
  ZEMRA_SKIP_WITHOUT(testing_support::HaveTool("openbox"), "openbox is not installed");
  ASSERT_TRUE(StartWindowManager()) << "openbox did not start";
  const DeadKeyboard& k = kDeadKeyboards[0];
  ASSERT_TRUE(keyboard_.LoadLayout(k.symbols, k.check, k.reads)) << "the layout did not take";
  testing::internal::CaptureStderr();
  HWND edit = OpenEdit("Typing");
  ASSERT_NE(edit, nullptr) << "the window did not get the keyboard";
  keyboard_.Type(k.strokes);
  SettleUntil([&] { return TextOf(edit).size() >= k.types.size(); });
  EXPECT_EQ(TextOf(edit), k.types);

  std::string error;
  const HINSTANCE module = win::RegisterResourceScript("KeyboardTest", kDialogScript, sizeof kDialogScript - 1, &error);
  ASSERT_NE(module, nullptr) << error;
  std::vector<Chord> chords = k.strokes;
  chords.push_back({kKeyReturn});
  TypeInto("Login", chords);
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(1), frame_, LoginProc, 0), IDOK);
  typing_.Stop();
  EXPECT_TRUE(typing_.typed()) << "the dialog did not get the keyboard";
  EXPECT_EQ(acceptedPassword(), k.types);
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
