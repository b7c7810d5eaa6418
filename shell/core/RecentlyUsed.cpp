/*
 * Records a file in the desktop's recently-used list by editing the XML as text, without a parser.
 * The path becomes a percent-encoded URI, which serves as the key to find an existing bookmark. A
 * found bookmark has its times replaced inside its opening tag, and otherwise a complete entry is
 * added at the end. All edits happen in memory, and the list is written back only after they
 * succeed.
 */
#include "shell/core/RecentlyUsed.h"

#include <cctype>
#include <cstdio>

#include "foundation/Errors.h"
#include "formats/files/BackupCopies.h"
#include "platform/Files.h"

namespace tavelmir {
namespace {

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

constexpr const char* kEmptyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

// Replaces the value of attribute `name` inside the tag text [begin, end).
void SetAttribute(std::string& xml, std::size_t begin, std::size_t& end, const std::string& name,
                  const std::string& value) {
  // The leading space keeps the name from matching the tail of a longer attribute name.
  const std::string key = " " + name + "=\"";
  const std::size_t at = xml.find(key, begin);
  // A match beyond `end` belongs to a later element, such as the `modified` of the nested
  // application, so the attribute counts as absent and is inserted before the closing >.
  if (at == std::string::npos || at >= end) {
    xml.insert(end, key + value + "\"");
    end += key.size() + value.size() + 1;
    return;
  }
  const std::size_t valueStart = at + key.size();
  const std::size_t valueEnd = xml.find('"', valueStart);
  if (valueEnd == std::string::npos || valueEnd >= end) return;
  // The value goes in unescaped, so it must hold no quote or markup characters.
  xml.replace(valueStart, valueEnd - valueStart, value);
  // Keeps `end` on the tag's > for the next call: replacing a 27-character time with one of 20
  // moves it back by 7.
  end = end - (valueEnd - valueStart) + value.size();
}

}  // namespace

std::string FileUriOfPath(const std::string& absolutePath) {
  std::string uri = "file://";
  // Unsigned, as std::isalnum requires; a byte such as 0xC3 then prints as %C3, which with its
  // terminator exactly fills the four-character buffer.
  for (const unsigned char c : absolutePath) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

bool AddToRecentlyUsed(const std::string& xbelPath, const std::string& absolutePath,
                       const std::string& mimeType, const std::string& isoTime) {
  std::string xml;
  try {
    xml = ReadWholeFile(xbelPath, int64_t{16} << 20);
  } catch (const EFileError& error) {
    // Only a missing list is started afresh. Other read errors go to the caller, so a list that
    // exists but cannot be read is not replaced by an empty one.
    if (error.Kind != TFileErrorKind::NotFound) throw;
    xml = kEmptyList;
    // A fresh account has no data folder yet; the desktop's folders are private.
    CreatePrivateFolders(FolderOfPath(xbelPath));
  }
  // The last closing tag is where a new entry is inserted, so it becomes the final bookmark.
  const std::size_t close = xml.rfind("</xbel>");
  if (close == std::string::npos || xml.find("<xbel") == std::string::npos) return false;

  const std::string href = XmlEscape(FileUriOfPath(absolutePath));
  // The closing quote is part of the search, so the entry of a file "a.txt2" is not taken for
  // "a.txt". The comparison is by text: the href must be encoded exactly as FileUriOfPath does it.
  const std::size_t existing = xml.find("href=\"" + href + "\"");
  if (existing != std::string::npos) {
    // The href lies inside the opening tag, so the tag runs from the nearest "<bookmark" before it
    // to the first > after it.
    const std::size_t begin = xml.rfind("<bookmark", existing);
    std::size_t end = xml.find('>', existing);
    if (begin == std::string::npos || end == std::string::npos) return false;
    // `end` is updated by this call, and the next one relies on it.
    SetAttribute(xml, begin, end, "modified", isoTime);
    SetAttribute(xml, begin, end, "visited", isoTime);
  } else {
    const std::string entry =
        "  <bookmark href=\"" + href + "\" added=\"" + isoTime + "\" modified=\"" + isoTime +
        "\" visited=\"" + isoTime + "\">\n"
        "    <info>\n"
        "      <metadata owner=\"http://freedesktop.org\">\n"
        "        <mime:mime-type type=\"" + XmlEscape(mimeType) + "\"/>\n"
        "        <bookmark:applications>\n"
        "          <bookmark:application name=\"Tavelmir\" exec=\"&apos;Tavelmir %u&apos;\" modified=\"" +
        isoTime + "\" count=\"1\"/>\n"
        "        </bookmark:applications>\n"
        "      </metadata>\n"
        "    </info>\n"
        "  </bookmark>\n";
    xml.insert(close, entry);
  }
  ReplaceFileContents(xbelPath, xml);
  return true;
}

}  // namespace tavelmir
