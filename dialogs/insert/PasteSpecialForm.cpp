/*
 * Lists those of five known formats that the clipboard holds now and reports the selected one.
 * FillList does the work: it runs at construction and again on each clipboard change, rebuilding
 * the list while trying to keep the selection, and it enables OK only when something can be
 * pasted. Format reads the code stored in the selected item, so the displayed text plays no part
 * in the result.
 */
#include "dialogs/insert/PasteSpecialForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "editing/ClipboardFormats.h"
#include "editing/EditingShell.h"
#include "foundation/EntryGuard.h"

namespace tavelmir {

const TPastableFormat kPastableFormats[5] = {
    {"Plain Text", cf::kText},   {"Plain UNICODE Text", cf::kUnicodeText}, {"Rich Text Format", cf::kRichText},
    {"Metafile", cf::kEnhMetafile}, {"Bitmap", cf::kBitmap},
};

namespace {
constexpr int32_t kClipboardTimeout = 10000;
}

TPasteSpecialForm::TPasteSpecialForm(TEditClipboard& clipboard, int32_t format)
    : clipboard_(clipboard), preferred_(format) {
  setWindowTitle(tr("Paste Special"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Paste contents of clipboard &as:"), this));
  FormatList = new QListWidget(this);
  FormatList->setMinimumSize(260, 120);
  layout->addWidget(FormatList);
  layout->addSpacing(40);  // the button row
  BindLabelMnemonics(*this);
  // The desktop's clipboard tells every window of a change itself.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { GuardEntry([&] { FillList(); }); });
  // A double click acts as OK, so it has to respect the same condition as the button, which
  // FillList may have disabled.
  connect(FormatList, &QListWidget::itemDoubleClicked, this, [this] {
    GuardEntry([&] {
      if (DlgButtons()->Button(dbkOK)->isEnabled()) DlgButtonClick(FormatList);
    });
  });
  FillList();
}

void TPasteSpecialForm::FillList() {
  // Read before clear(), which drops the current item. The format passed to the constructor counts
  // only while nothing is selected; after that the user's own selection is carried over.
  const int32_t keep = FormatList->currentItem() ? Format() : preferred_;
  FormatList->clear();
  clipboard_.Close();
  bool pastable = false;
  // If the clipboard cannot be opened, the list stays empty and pastable stays false, so OK is
  // disabled until a later fill succeeds.
  if (clipboard_.Open(kClipboardTimeout)) {
    for (const TPastableFormat& f : kPastableFormats) {
      if (!clipboard_.HasFormat(f.Format)) continue;
      // Passing the list as parent appends the item, so the rows follow the order of
      // kPastableFormats.
      auto* item = new QListWidgetItem(tr(f.Name), FormatList);
      item->setData(Qt::UserRole, f.Format);
      if (f.Format == keep) FormatList->setCurrentItem(item);
    }
    pastable = clipboard_.CanPaste();
    clipboard_.Close();
  }
  // The kept format is gone from the clipboard, or there was none: fall back to the first row.
  if (!FormatList->currentItem() && FormatList->count() > 0) FormatList->setCurrentRow(0);
  DlgButtons()->Button(dbkOK)->setEnabled(pastable && FormatList->count() > 0);
}

int32_t TPasteSpecialForm::Format() const {
  const QListWidgetItem* item = FormatList->currentItem();
  // 0 stands for no selection, as with an empty list.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace tavelmir
