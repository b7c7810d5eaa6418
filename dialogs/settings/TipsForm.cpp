/*
 * Shows tips one at a time in a small viewer that wraps and paints styled text. A tip goes from
 * TAdviseManager through Show into TRichViewer::SetText, which breaks it into lines for the
 * current width; paintEvent later draws those stored lines. The layout is therefore renewed
 * whenever the text or the width changes. The form draws the viewer's header through a callback
 * and keeps the tip's help topic for the More button.
 */
#include "dialogs/settings/TipsForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "foundation/EntryGuard.h"
#include "foundation/services/AdviseManager.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"

namespace tavelmir {

namespace {

// A negative colour means the palette's text colour. Otherwise red is in the lowest byte: 0xC08040
// gives red 0x40, green 0x80 and blue 0xC0.
QColor ColorOf(const TRichStyle& style, const QPalette& palette) {
  if (style.Color < 0) return palette.color(QPalette::WindowText);
  return QColor(style.Color & 0xFF, (style.Color >> 8) & 0xFF, (style.Color >> 16) & 0xFF);
}

}  // namespace

// With this attribute Qt does not erase the background, so paintEvent has to fill the whole widget
// itself before drawing.
TRichViewer::TRichViewer(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QFont TRichViewer::FontOf(const TRichStyle& style) const {
  QFont font(FontName);
  font.setPointSize(FontSize);
  font.setBold(style.Bold);
  font.setItalic(style.Italic);
  font.setUnderline(style.Underline);
  font.setStrikeOut(style.StrikeOut);
  return font;
}

void TRichViewer::SetText(const std::string& text) {
  text_ = text;
  Layout();
  update();
}

// Must run again after a change to the font, margin or width. Each line gets the height of the
// plain style, and the text width leaves a margin on both sides: 350 pixels with a margin of 5
// gives 340. Words are measured with the same font and Latin-1 conversion that paintEvent uses, so
// that the breaks fit what is drawn.
void TRichViewer::Layout() {
  lineHeight_ = QFontMetrics(FontOf({})).height();
  lines_ = LayoutRichText(text_, width() - 2 * Margin, [this](const std::string& word, const TRichStyle& style) {
    return QFontMetrics(FontOf(style)).horizontalAdvance(QString::fromLatin1(word.c_str()));
  });
}

void TRichViewer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void TRichViewer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor window = palette().color(QPalette::Base);
  painter.fillRect(rect(), window);
  if (Header > 0 && OnDrawRichViewerHeader) {
    const QRect header(0, Margin, width(), Header);
    // Clipping and save/restore keep the owner's drawing inside the header and its pen, brush and
    // font out of the text below.
    painter.save();
    painter.setClipRect(header);
    OnDrawRichViewerHeader(painter, header);
    painter.restore();
  }
  for (size_t k = 0; k < lines_.size(); ++k) {
    // Header space is kept even when no callback draws it. With margin 5, header 50 and a line
    // height of 14, the line at index 2 starts at 5 + 50 + 28 = 83.
    const int y = Margin + Header + static_cast<int>(k) * lineHeight_;
    int x = Margin;
    for (const TRichRun& run : RichLineRuns(text_, lines_[k])) {
      const QFont font = FontOf(run.Style);
      const QString shown = QString::fromLatin1(run.Text.c_str());
      const int runWidth = QFontMetrics(font).horizontalAdvance(shown);
      QColor ink = ColorOf(run.Style, palette());
      // Reversed text swaps the colours: the run's box is filled with the ink and the letters take
      // the background colour.
      if (run.Style.Reverse) {
        painter.fillRect(x, y, runWidth, lineHeight_, ink);
        ink = window;
      }
      painter.setFont(font);
      painter.setPen(ink);
      painter.drawText(QRect(x, y, width() - x, lineHeight_), Qt::AlignLeft | Qt::AlignVCenter, shown);
      x += runWidth;
    }
  }
}

// Holds `tips` by reference, so the manager must outlive the form.
TAdviseForm::TAdviseForm(TAdviseManager& tips, bool atStartUp, QWidget* parent) : TTavelmirForm(parent), tips_(tips) {
  setWindowTitle(tr("Tavelmir Tips"));
  auto* layout = new QHBoxLayout(this);
  Viewer = new TRichViewer(this);
  Viewer->setMinimumSize(350, 217);
  layout->addWidget(Viewer, 1);
  auto* buttons = new QVBoxLayout;
  NextBtn = new QPushButton(tr("&Next Tip"), this);
  NextBtn->setDefault(true);
  PrevBtn = new QPushButton(tr("&Previous Tip"), this);
  DetailsBtn = new QPushButton(tr("&More..."), this);
  CloseBtn = new QPushButton(tr("Close"), this);
  for (QPushButton* button : {NextBtn, PrevBtn, DetailsBtn}) buttons->addWidget(button);
  buttons->addStretch(1);
  ShowAtStartUpChkBx = new QCheckBox(tr("Show tips at &startup"), this);
  ShowAtStartUpChkBx->setChecked(atStartUp);
  buttons->addWidget(ShowAtStartUpChkBx);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
  // A light bulb of our own, then the header's words.
  Viewer->OnDrawRichViewerHeader = [this](QPainter& painter, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the bulb in the header's height: with the header at 5 and 50 high, y is 5 + (50 -
    // 28) / 2 = 16.
    const int bulb = 28, x = Viewer->Margin, y = rect.top() + (rect.height() - bulb) / 2;
    painter.setBrush(QColor(255, 230, 90));
    painter.setPen(QColor(120, 100, 20));
    painter.drawEllipse(x, y, bulb - 6, bulb - 8);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(x + 6, y + bulb - 9, bulb - 18, 8);
    QFont font(Viewer->FontName);
    font.setPointSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(x + bulb + 10, rect.top() + 15 + QFontMetrics(font).ascent(), tr("Did you know that ..."));
  };
  connect(NextBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { NextBtnClick(); }); });
  connect(PrevBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { PrevBtnClick(); }); });
  connect(DetailsBtn, &QPushButton::clicked, this, [this] {
    GuardEntry([&] {
      SetHelpTopic(topic_);
      ShowHelp();
    });
  });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { Cancel(); });
  resize(490, 260);
  // Fetches the first tip through the same path as the button, so opening the dialog already takes
  // one step with Next().
  NextBtnClick();
}

// Common end of both buttons. HasPrevious is asked after the manager has moved, so the button
// matches the tip now shown. Topic 0 means there is no help to open, and More is disabled.
void TAdviseForm::Show(const std::string& text, int32_t topic) {
  topic_ = topic;
  Viewer->SetText(text);
  PrevBtn->setEnabled(tips_.HasPrevious());
  DetailsBtn->setEnabled(topic != 0);
}

void TAdviseForm::NextBtnClick() {
  const TTip tip = tips_.Next();
  Show(tip.Text, tip.Topic);
}

void TAdviseForm::PrevBtnClick() {
  const TTip tip = tips_.Previous();
  Show(tip.Text, tip.Topic);
}

void ShowTipsDialog(TAdviseManager& tips, bool& atStartUp, QWidget* parent) {
  NotifyEvent(ProgramEvent::Tips);
  TAdviseForm form(tips, atStartUp, parent);
  form.exec();
  // Taken over however the window was closed; there is no OK to confirm it.
  atStartUp = form.ShowAtStartUpChkBx->isChecked();
}

}  // namespace tavelmir
