// Paste Special on the real clipboard, and the keyboard-layout pair.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>

#include "FormatDialogFixture.h"
#include "commandbars/core/ClipboardManager.h"
#include "dialogs/insert/KeyLayoutForm.h"
#include "dialogs/insert/PasteSpecialForm.h"
#include "editing/ClipboardFormats.h"
#include "platform/Clipboard.h"

namespace tavelmir::test {
namespace {

// Reads the format number stored in each row's UserRole, so the checks depend neither on the
// displayed names nor on their language.
std::vector<int32_t> Listed(const TPasteSpecialForm& form) {
  std::vector<int32_t> formats;
  for (int i = 0; i < form.FormatList->count(); ++i) formats.push_back(form.FormatList->item(i)->data(Qt::UserRole).toInt());
  return formats;
}

class PasteSpecialTest : public FormatDialogTest {};

TEST_F(PasteSpecialTest, AnEmptyClipboardListsNothingAndTextCopiedWhileOpenAppears) {
  QClipboard* desktop = QGuiApplication::clipboard();
  desktop->clear();
  // Lets pending clipboard notices arrive before the form is built. The same call after each later
  // change gives the open form its chance to refill the list.
  QCoreApplication::processEvents();
  const std::unique_ptr<IClipboard> clipboard = CreateDesktopClipboard();
  TClipboardManager manager(*clipboard);
  // Rich text is passed as the stored choice although the clipboard is empty, so the form has
  // nothing to select and OK stays disabled.
  TPasteSpecialForm form(manager, cf::kRichText);
  EXPECT_EQ(form.FormatList->count(), 0);
  EXPECT_FALSE(form.DlgButtons()->Button(dbkOK)->isEnabled());

  desktop->setText("copied elsewhere");
  QCoreApplication::processEvents();
  const std::vector<int32_t> formats = Listed(form);
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.front(), cf::kText);
  // The stored choice is not there: the first listed format is selected.
  EXPECT_EQ(form.Format(), cf::kText);
  EXPECT_TRUE(form.DlgButtons()->Button(dbkOK)->isEnabled());

  // The clipboard takes ownership of the mime data, so the test must not delete it.
  auto* rich = new QMimeData;
  rich->setData("text/rtf", "{\\rtf1 x}");
  rich->setText("x");
  desktop->setMimeData(rich);
  QCoreApplication::processEvents();
  const std::vector<int32_t> both = Listed(form);
  EXPECT_NE(std::find(both.begin(), both.end(), cf::kRichText), both.end());
  EXPECT_EQ(form.Format(), cf::kText);  // the selection stays on what was chosen
  desktop->clear();
}

TEST(KeyLayoutForm, ChoosingTheOtherListsLayoutSwapsThePair) {
  TChooseKeyLayoutForm form({"A", "B"}, 0, 1);
  EXPECT_EQ(form.SourceList->currentRow(), 0);
  EXPECT_EQ(form.TargetList->currentRow(), 1);
  form.SourceList->setCurrentRow(1);
  EXPECT_EQ(form.Source(), 1);
  EXPECT_EQ(form.Target(), 0);
  EXPECT_EQ(form.TargetList->currentRow(), 0);
  // The pair is now source 1, target 0. Choosing 1 as target would make both equal, so the source
  // takes the old target 0.
  form.TargetList->setCurrentRow(1);
  EXPECT_EQ(form.Source(), 0);
  // The arguments are a layout and the number of layouts. The result is the lowest index that
  // differs from the layout, or -1 when there is no other: 0 of 3 gives 1, 2 of 3 gives 0.
  EXPECT_EQ(FirstOtherLayout(0, 1), -1);
  EXPECT_EQ(FirstOtherLayout(0, 3), 1);
  EXPECT_EQ(FirstOtherLayout(2, 3), 0);
}

}  // namespace
}  // namespace tavelmir::test
