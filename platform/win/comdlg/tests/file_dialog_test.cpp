// The open and save dialogs answered by script: lists, filters, the default
// extension, the must-exist message, the overwrite question and buffers.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/commdlg.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the list box through messages, so it sees exactly what the dialog shows and in the order
// shown. An empty list gives an empty vector, and so does LB_ERR, which is -1, because the loop
// then never runs.
std::vector<std::string> ListItems(HWND dialog, int id) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// Takes effect at once, before anything in the message queue. A second Type ahead of the first
// posted OK would replace the first name.
void Type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
// The OK is only queued, so the script can return and line up more steps before the dialog acts on
// it.
void PostOk(HWND dialog) { PostMessage(dialog, WM_COMMAND, IDOK, 0); }
// Queues a new text for a control, to take effect after what is queued before.
void PostType(HWND dialog, int id, const char* text) {
  // The message carries the pointer and not the characters, so the text must live until the
  // message is dispatched. The callers pass string literals.
  PostMessage(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Builds a small directory tree and a filled OPENFILENAME for each test. A test queues a script
// with dialogs_.Answer and any message box replies with boxes_.Answer before it calls the dialog
// function, which does not return until the dialog has ended.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // Kept because a dialog without OFN_NOCHANGEDIR changes the directory of the whole process,
    // which later tests share.
    savedCwd_ = cwd;
    // The process id keeps test programs that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("comdlg_files_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "sub");
    for (const char* name : {"report.txt", "data.csv", "sub/inner.txt", "out.txt"})
      std::ofstream(dir_ / name) << "x";
    info_.lStructSize = sizeof info_;
    // Pairs of label and pattern, each ended by a null. The null that the compiler adds after the
    // last one forms the empty string that ends the list.
    info_.lpstrFilter = "Text files\0*.txt\0All files\0*.*\0";
    info_.lpstrFile = file_;
    info_.nMaxFile = sizeof file_;
    info_.lpstrFileTitle = title_;
    info_.nMaxFileTitle = sizeof title_;
    info_.lpstrInitialDir = initialDir_.c_str();
    info_.lpstrDefExt = "txt";
  }
  // Leaves the test directory before deleting it. Otherwise the process could be left in a
  // directory that no longer exists, and getcwd in the next SetUp would fail.
  void TearDown() override {
    (void)!chdir(savedCwd_.c_str());
    fs::remove_all(dir_);
  }

  fs::path dir_;
  // Owns the text that lpstrInitialDir points to, so it must outlive the dialog call. It repeats
  // the expression that SetUp uses for dir_, and the two must stay equal.
  std::string initialDir_ =
      (fs::temp_directory_path() / ("comdlg_files_" + std::to_string(getpid()))).string();
  std::string savedCwd_;
  // Input as well as output: a name left here is where the dialog starts, and an empty string
  // means no name.
  char file_[260] = {};
  char title_[64] = {};
  OPENFILENAME info_{};
  win::testing::ScriptedDialogs dialogs_;
  win::testing::ScriptedMessageBoxes boxes_;
};

TEST_F(FileDialogTest, OpenListsTheFilterAndTakesATypedName) {
  // OFN_FILEMUSTEXIST is what turns the first name into a message box instead of a result.
  info_.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  std::vector<std::string> files, directories;
  dialogs_.Answer([&](HWND dialog) {
    files = ListItems(dialog, lst1);
    directories = ListItems(dialog, lst2);
    // Set at once, while the name after it is posted. The queue then runs OK with missing.txt, the
    // new text, and OK again, so one script covers the refusal and the success.
    Type(dialog, edt1, "missing.txt");
    PostOk(dialog);
    PostType(dialog, edt1, "report");  // the default extension is added
    PostOk(dialog);
  });
  boxes_.Answer(IDOK);
  ASSERT_TRUE(GetOpenFileName(&info_));
  // data.csv is absent because the first filter is *.txt, and the names come sorted although SetUp
  // creates report.txt first.
  EXPECT_EQ(files, (std::vector<std::string>{"out.txt", "report.txt"}));
  EXPECT_EQ(directories, (std::vector<std::string>{"..", "sub"}));
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, (dir_ / "missing.txt").string() +
                                        "\nFile not found.\nPlease verify the correct file name was given.");
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Open"}));
  const std::string chosen = (dir_ / "report.txt").string();
  EXPECT_EQ(std::string(file_), chosen);
  EXPECT_STREQ(title_, "report.txt");
  // Both offsets count characters from the start of the path. For /t/report.txt, 13 characters
  // long, the name starts at 13 - 10 = 3 and the extension, after its dot, at 13 - 3 = 10.
  EXPECT_EQ(info_.nFileOffset, chosen.size() - strlen("report.txt"));
  EXPECT_EQ(info_.nFileExtension, chosen.size() - strlen("txt"));
  // Filters are numbered from 1, unlike the combo box entries, which start at 0.
  EXPECT_EQ(info_.nFilterIndex, 1u);
  EXPECT_EQ(fs::current_path(), dir_) << "without OFN_NOCHANGEDIR the directory becomes current";
}

TEST_F(FileDialogTest, AnotherFilterAndAPickFromTheList) {
  info_.Flags = OFN_NOCHANGEDIR;
  dialogs_.Answer([&](HWND dialog) {
    // CB_SETCURSEL sends no notification to the parent, so the script sends CBN_SELCHANGE itself.
    // Without it the list would keep the *.txt files and data.csv could not be found.
    SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKELONG(cmb1, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, cmb1)));
    // A start index of -1 searches the list from its first item.
    const LRESULT index = SendDlgItemMessage(dialog, lst1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>("data.csv"));
    SendDlgItemMessage(dialog, lst1, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A double click is a choice and ends the dialog, so this script needs no OK.
    SendMessage(dialog, WM_COMMAND, MAKELONG(lst1, LBN_DBLCLK),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, lst1)));
  });
  ASSERT_TRUE(GetOpenFileName(&info_));
  EXPECT_EQ(std::string(file_), (dir_ / "data.csv").string());
  EXPECT_EQ(info_.nFilterIndex, 2u);
  // The dialog sets this flag in the caller's structure because csv is not the default extension
  // txt.
  EXPECT_TRUE(info_.Flags & OFN_EXTENSIONDIFFERENT);
  EXPECT_EQ(fs::current_path(), fs::path(savedCwd_));
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAFile) {
  struct Case {
    int answer;
    const char* expected;
  };
  // Both answers run over the same info_ and file_, so whatever a call changes has to be reset at
  // the top of each round.
  for (const Case& c : {Case{IDNO, "new.txt"}, Case{IDYES, "out.txt"}}) {
    SCOPED_TRACE(c.expected);
    // Drops the box of the round before, so that the count of 1 below holds for each round alone.
    boxes_.clear();
    info_.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Without this the second round would start from the name the first one returned.
    file_[0] = 0;
    dialogs_.Answer([&](HWND dialog) {
      Type(dialog, edt1, "out.txt");
      PostOk(dialog);
      if (c.answer == IDNO) {  // the dialog stays for another name
        // The default extension makes this new.txt, which does not exist, so no second question is
        // asked.
        PostType(dialog, edt1, "new");
        PostOk(dialog);
      }
    });
    boxes_.Answer(c.answer);
    ASSERT_TRUE(GetSaveFileName(&info_));
    EXPECT_EQ(std::string(file_), (dir_ / c.expected).string());
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text,
              (dir_ / "out.txt").string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes_.boxes()[0].caption, "Save As");
    // The mask keeps only the button set, so an icon or default button flag would not disturb the
    // comparison.
    EXPECT_EQ(boxes_.boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  }
}

TEST_F(FileDialogTest, ADirectoryTypedIsEnteredAndAPatternFilters) {
  info_.Flags = OFN_NOCHANGEDIR;
  std::vector<std::string> listed;
  dialogs_.Answer([&](HWND dialog) {
    Type(dialog, edt1, "sub");
    // Sent and not posted: the directory must have been entered before the next line reads the
    // list.
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    listed = ListItems(dialog, lst1);
    // One entry does two things: it goes back up from sub and replaces the filter with *.csv. The
    // name typed next is then resolved in the upper directory.
    Type(dialog, edt1, "..\\*.csv");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    Type(dialog, edt1, "data.csv");
    PostOk(dialog);
  });
  ASSERT_TRUE(GetOpenFileName(&info_));
  EXPECT_EQ(listed, (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(std::string(file_), (dir_ / "data.csv").string());
}

TEST_F(FileDialogTest, CancelAndTooSmallABuffer) {
  // Cancelling returns FALSE just as a failure does. Only an extended error of 0 tells the two
  // apart.
  dialogs_.Answer([](HWND dialog) { PostMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_FALSE(GetOpenFileName(&info_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  // Far too short for a full path under the temporary directory, so accepting the name has to
  // fail.
  char small[8] = {};
  info_.lpstrFile = small;
  info_.nMaxFile = sizeof small;
  info_.Flags = OFN_NOCHANGEDIR;
  dialogs_.Answer([](HWND dialog) {
    Type(dialog, edt1, "report.txt");
    PostOk(dialog);
  });
  EXPECT_FALSE(GetOpenFileName(&info_));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  WORD needed = 0;
  // On this error the first two bytes of the file buffer hold the size needed, with the
  // terminating null included. They are copied out because a char array need not be aligned for a
  // WORD.
  memcpy(&needed, small, 2);
  EXPECT_EQ(needed, (dir_ / "report.txt").string().size() + 1);

  OPENFILENAME wrong{};
  // Any size other than that of the real structure must be refused before other fields are used.
  wrong.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
