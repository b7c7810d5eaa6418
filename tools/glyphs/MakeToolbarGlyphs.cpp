// Build step: makes the strip of 16 x 16 toolbar glyphs (alpha, one PNG)
// from resources/toolbar-glyphs.txt, taking icons of the tango icon theme and
// drawing the rest, and writes it with its command numbers as a C++ source.
//   MakeToolbarGlyphs LIST TANGO_16X16_FOLDER OUTPUT.cpp
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QColor kInk(0x2e, 0x34, 0x36), kBlue(0x20, 0x4a, 0x87), kPaper(Qt::white), kRed(0xcc, 0x00, 0x00);

void Page(QPainter& p, QRectF r = QRectF(2.5, 1.5, 11, 13)) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(r);
}

void Lines(QPainter& p, const std::vector<std::pair<int, int>>& spans, int top, int step) {
  p.setPen(QPen(kBlue, 1));
  // Lines through pixel centres.
  p.save();
  p.translate(0.5, 0.5);
  for (size_t i = 0; i < spans.size(); ++i)
    p.drawLine(QPointF(spans[i].first, top + step * static_cast<int>(i)), QPointF(spans[i].second, top + step * static_cast<int>(i)));
  p.restore();
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour) {
  p.setPen(QPen(colour, 1.5));
  p.drawLine(from, to);
  const QPointF d = to - from;
  const QPointF n(-d.y() / 4, d.x() / 4);
  p.setBrush(colour);
  QPolygonF head;
  head << to << to - d / 3 + n << to - d / 3 - n;
  p.drawPolygon(head);
}

bool Mark(QPainter& p, const QString& kind) {
  p.setRenderHint(QPainter::Antialiasing, false);
  if (kind == "page") {
    Page(p);
  } else if (kind == "close" || kind == "closeall") {
    if (kind == "closeall") Page(p, QRectF(4.5, 0.5, 10, 12));
    Page(p, QRectF(1.5, 2.5, 10, 12));
    p.setPen(QPen(kRed, 2));
    p.drawLine(4, 6, 9, 11);
    p.drawLine(9, 6, 4, 11);
  } else if (kind == "saveall") {
    for (int o : {3, 0}) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(kBlue);
      p.drawRect(QRectF(o + 1.5, 3.5 - o, 11, 11));
      p.setBrush(kPaper);
      p.drawRect(QRectF(o + 3.5, 3.5 - o, 7, 4));
    }
  } else if (kind == "hand") {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    p.drawRoundedRect(QRectF(3.5, 6.5, 9, 8), 2, 2);
    for (int x : {4, 6, 8, 10}) p.drawRect(QRectF(x - 0.5, 2.5, 2, 5));
  } else if (kind == "brush") {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xc1, 0x7d, 0x11));
    p.drawRect(QRectF(6.5, 0.5, 3, 7));
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
  } else if (kind == "collect" || kind == "collector") {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xe9, 0xb9, 0x6e));
    p.drawRect(QRectF(1.5, 7.5, 13, 7));
    Page(p, QRectF(4.5, 1.5, 7, 8));
    if (kind == "collect") Arrow(p, QPointF(8, 0), QPointF(8, 7), kRed);
  } else if (kind == "join" || kind == "split") {
    Page(p);
    Lines(p, {{4, 11}, {4, 8}}, 3, 2);
    Lines(p, {{4, 11}, {4, 9}}, 10, 2);
    Arrow(p, kind == "join" ? QPointF(12, 11) : QPointF(12, 6), kind == "join" ? QPointF(12, 6) : QPointF(12, 11), kRed);
  } else if (kind == "margins") {
    Page(p);
    p.setPen(QPen(QColor(0x88, 0x8a, 0x85), 1, Qt::DotLine));
    p.drawRect(QRectF(4.5, 3.5, 7, 9));
  } else if (kind == "ruler") {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    p.drawRect(QRectF(0.5, 5.5, 15, 6));
    for (int x = 2; x < 15; x += 2) p.drawLine(x, 6, x, x % 4 == 2 ? 9 : 8);
  } else if (kind == "pagewidth" || kind == "textwidth" || kind == "wholepage" || kind == "twopages") {
    if (kind == "twopages") {
      Page(p, QRectF(0.5, 2.5, 7, 10));
      Page(p, QRectF(8.5, 2.5, 7, 10));
    } else {
      Page(p, kind == "wholepage" ? QRectF(3.5, 1.5, 9, 13) : QRectF(1.5, 1.5, 13, 13));
      if (kind != "wholepage") Arrow(p, QPointF(8, 8), QPointF(kind == "pagewidth" ? 15 : 12, 8), kRed);
      if (kind != "wholepage") Arrow(p, QPointF(8, 8), QPointF(kind == "pagewidth" ? 1 : 4, 8), kRed);
    }
  } else if (kind == "switch") {
    Arrow(p, QPointF(2, 5), QPointF(14, 5), kBlue);
    Arrow(p, QPointF(14, 11), QPointF(2, 11), kRed);
  } else if (kind == "paragraph" || kind == "copypar" || kind == "pastepar" || kind == "resetpar") {
    Page(p);
    Lines(p, {{4, 11}, {4, 11}, {4, 11}, {4, 8}}, 4, 2);
    if (kind == "copypar") Arrow(p, QPointF(9, 13), QPointF(15, 13), kBlue);
    if (kind == "pastepar") Arrow(p, QPointF(15, 13), QPointF(9, 13), kBlue);
    if (kind == "resetpar") {
      p.setPen(QPen(kRed, 2));
      p.drawLine(3, 13, 13, 3);
    }
  } else if (kind == "copyfont" || kind == "pastefont") {
    QFont font("Liberation Serif");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRect(0, 0, 11, 13), Qt::AlignCenter, "A");
    Arrow(p, kind == "copyfont" ? QPointF(8, 13) : QPointF(15, 13), kind == "copyfont" ? QPointF(15, 13) : QPointF(8, 13), kBlue);
  } else if (kind == "outdentmore" || kind == "outdentless") {
    Lines(p, {{1, 14}, {5, 14}, {5, 14}, {5, 14}}, 3, 3);
    Arrow(p, kind == "outdentmore" ? QPointF(4, 6) : QPointF(1, 6), kind == "outdentmore" ? QPointF(1, 6) : QPointF(4, 6), kRed);
  } else if (kind.startsWith("spacing")) {
    const int step = kind == "spacing1" ? 3 : kind == "spacing15" ? 4 : 6;
    std::vector<std::pair<int, int>> spans;
    for (int y = 2; y < 15; y += step) spans.push_back({2, 13});
    Lines(p, spans, 2, step);
  } else if (kind.startsWith("space")) {
    Lines(p, {{2, 13}, {2, 13}}, 7, 2);
    if (kind != "spaceafter") Arrow(p, QPointF(8, 5), QPointF(8, 1), kRed);
    if (kind != "spacebefore") Arrow(p, QPointF(8, 11), QPointF(8, 15), kRed);
  } else if (kind == "tabs") {
    p.setPen(QPen(kInk, 2));
    p.drawLine(4, 3, 4, 12);
    p.drawLine(4, 12, 12, 12);
  } else if (kind == "bullets") {
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    for (int y : {3, 7, 11}) p.drawRect(1, y, 2, 2);
    Lines(p, {{5, 14}, {5, 14}, {5, 14}}, 3, 4);
  } else if (kind == "shrinkpages") {
    Page(p, QRectF(0.5, 0.5, 8, 10));
    Page(p, QRectF(6.5, 5.5, 8, 10));
    Arrow(p, QPointF(14, 1), QPointF(10, 4), kRed);
  } else if (kind == "cascade" || kind == "tilehor" || kind == "tilever" || kind == "minimize" || kind == "unminimize") {
    p.setPen(QPen(kInk, 1));
    auto window = [&](QRectF r) {
      p.setBrush(kPaper);
      p.drawRect(r);
      p.setBrush(kBlue);
      p.drawRect(QRectF(r.left(), r.top(), r.width(), 2));
    };
    if (kind == "cascade") {
      window(QRectF(0.5, 0.5, 10, 9));
      window(QRectF(5.5, 5.5, 10, 9));
    } else if (kind == "tilehor") {
      window(QRectF(0.5, 0.5, 15, 7));
      window(QRectF(0.5, 8.5, 15, 7));
    } else if (kind == "tilever") {
      window(QRectF(0.5, 0.5, 7, 15));
      window(QRectF(8.5, 0.5, 7, 15));
    } else {
      window(QRectF(1.5, 1.5, 13, 9));
      Arrow(p, kind == "minimize" ? QPointF(8, 9) : QPointF(8, 15), kind == "minimize" ? QPointF(8, 15) : QPointF(8, 9), kRed);
    }
  } else if (kind == "combo") {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 3.5, 15, 9));
    p.setBrush(kInk);
    QPolygonF down;
    down << QPointF(10, 7) << QPointF(14, 7) << QPointF(12, 10);
    p.drawPolygon(down);
  } else {
    return false;
  }
  return true;
}

void Text(QPainter& p, const QColor& colour, const QString& text) {
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(text.size() <= 1 ? 14 : text.size() == 2 ? 10 : 8);
  p.setFont(font);
  p.setPen(colour);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: MakeToolbarGlyphs LIST TANGO_16X16_FOLDER OUTPUT.cpp\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QFile list(QString::fromLocal8Bit(argv[1]));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  const QString tango = QString::fromLocal8Bit(argv[2]);
  std::map<qint64, QImage> glyphs;
  QTextStream in(&list);
  in.setEncoding(QStringConverter::Utf8);
  int lineNumber = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    ++lineNumber;
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
    bool ok = false;
    const qint64 command = parts.value(0).toLongLong(&ok);
    if (!ok || parts.size() < 3 || glyphs.count(command)) {
      std::fprintf(stderr, "%s:%d: bad or repeated line\n", argv[1], lineNumber);
      return 1;
    }
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (parts[1] == "tango") {
      const QString file = tango + "/" + parts[2] + ".png";
      QImage icon(file);
      if (icon.isNull()) {
        std::fprintf(stderr, "%s:%d: %s is missing (install tango-icon-theme)\n", argv[1], lineNumber,
                     qPrintable(file));
        return 1;
      }
      image = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(16, 16);
    } else {
      QPainter painter(&image);
      bool drawn = true;
      if (parts[1] == "text" && parts.size() >= 4)
        Text(painter, QColor(parts[2]), parts.mid(3).join(' '));
      else if (parts[1] == "mark")
        drawn = Mark(painter, parts[2]);
      else
        drawn = false;
      if (!drawn) {
        std::fprintf(stderr, "%s:%d: unknown drawing\n", argv[1], lineNumber);
        return 1;
      }
    }
    glyphs[command] = image;
  }
  QImage strip(16 * static_cast<int>(glyphs.size()), 16, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  {
    QPainter painter(&strip);
    int x = 0;
    for (const auto& [command, image] : glyphs) {
      painter.drawImage(x, 0, image);
      x += 16;
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  strip.save(&buffer, "PNG");
  QFile out(QString::fromLocal8Bit(argv[3]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  QTextStream text(&out);
  text << "// Generated from resources/toolbar-glyphs.txt; do not edit.\n"
          "#include \"commandbars/ToolbarGlyphStrip.h\"\n\nnamespace tavelmir {\n\n"
          "const int32_t kToolbarGlyphCommands[] = {";
  for (const auto& entry : glyphs) text << entry.first << ",";
  text << "};\nconst int kToolbarGlyphCount = " << glyphs.size() << ";\nconst unsigned char kToolbarGlyphStrip[] = {";
  for (int i = 0; i < png.size(); ++i) text << (i % 24 == 0 ? "\n" : "") << static_cast<unsigned>(static_cast<uint8_t>(png[i])) << ",";
  text << "};\nconst unsigned kToolbarGlyphStripSize = " << png.size() << ";\n\n}  // namespace tavelmir\n";
  return 0;
}
