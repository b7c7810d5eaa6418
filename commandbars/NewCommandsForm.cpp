/*
 * Builds a modal notice that lists the given commands between two bold paragraphs, and decides
 * when it is shown. ShowNewCommandsNotice passes two version numbers and a callback to the command
 * manager; the callback opens the dialog with the list it is given. The dialog is a local object
 * and exec blocks, so the command manager and the images need only outlive that call.
 */
#include "commandbars/NewCommandsForm.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "commandbars/CustomizeToolbarsForm.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

namespace {

// The list covers thirteen lines of the label's text.
constexpr int kListLines = 13;

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TNewCommandsForm::TNewCommandsForm(TCommandManager& commands, const TToolbarButtonImages& images,
                                   const std::vector<int32_t>& list, QWidget* parent)
    : QDialog(parent), List_(new QListWidget(this)), Close_(new QPushButton("Close", this)) {
  setObjectName("NewCmdFrm");
  setWindowTitle("New Commands");
  auto* intro = BoldLabel("This version of Tavelmir introduces the following new commands:", this);
  intro->setObjectName("Lbl1");
  auto* after = BoldLabel(
      "These new commands can be placed on the toolbars or added to the main menus of Tavelmir. They can also be "
      "associated with hot keys.\n\nTo customize the Tavelmir main menus, toolbars, or hot keys, please choose the "
      "\"Menus...\", \"Toolbars...\" or \"Hot Keys...\" command respectively from the \"Tools\" menu of Tavelmir.",
      this);
  List_->setObjectName("LstBx");
  List_->setItemDelegate(new TCommandListDelegate(images, List_));
  List_->setUniformItemSizes(true);
  // Measured with the label's font after it was made bold: at a line spacing of 16 pixels the list
  // is 13 * 16 = 208 pixels high, its frame included.
  List_->setFixedHeight(kListLines * QFontMetrics(intro->font()).lineSpacing());
  for (auto command = list.rbegin(); command != list.rend(); ++command) {
    auto* item = new QListWidgetItem(QString::fromStdString(commands.GetCommandHint(*command, false, true)), List_);
    // The row keeps its command number as data, because the hint text alone does not identify the
    // command.
    item->setData(Qt::UserRole, *command);
  }
  if (List_->count() > 0) List_->setCurrentRow(0);
  Close_->setObjectName("CancelBtn");
  Close_->setDefault(true);
  connect(Close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* column = new QVBoxLayout(this);
  column->addWidget(intro);
  column->addWidget(List_);
  column->addWidget(after);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Close_);
  column->addLayout(buttons);
  // Comes after the layout is filled, since sizeHint depends on it. The word-wrapped labels can
  // ask for little width, so 46 average characters are the floor: 322 pixels at 7 pixels each.
  setFixedWidth(std::max(sizeHint().width(), 46 * QFontMetrics(intro->font()).averageCharWidth()));
}

void ShowNewCommandsDialog(TCommandManager& commands, const TToolbarButtonImages& images,
                           const std::vector<int32_t>& list, QWidget* parent) {
  if (list.empty()) return;
  TNewCommandsForm form(commands, images, list, parent);
  form.exec();
}

void ShowNewCommandsNotice(TCommandManager& commands, const TToolbarButtonImages& images, int32_t lastRunVersion,
                           int32_t runningVersion, QWidget* parent) {
  // The callback holds the arguments by reference, so it must run before this function returns.
  commands.ShowNewCommands(lastRunVersion, runningVersion, [&](const std::vector<int32_t>& list) {
    ShowNewCommandsDialog(commands, images, list, parent);
  });
}

}  // namespace tavelmir
