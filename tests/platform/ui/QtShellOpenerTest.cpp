/*
 * Feeds OpenUrl addresses it must turn down: schemes such as ftp, news and javascript, files that
 * could run, plain text, and mailto links naming an attachment.
 */
#include "platform/qt/QtShellOpener.h"

#include <gtest/gtest.h>

namespace tavelmir {
namespace {

TEST(QtShellOpener, RefusesOtherSchemesAndRunnableFiles) {
  TQtShellOpener opener;
  for (const char* url : {"ftp://example.org/x", "news:comp.lang", "javascript:alert(1)", "file:///bin/sh",
                          "file:///tmp/x.desktop", "not a url at all",
                          "mailto:a@b.c?attach=/etc/passwd", "MAILTO:a@b.c?Attachment=~/.ssh/id_rsa"})
    EXPECT_FALSE(opener.OpenUrl(url)) << url;
}

}  // namespace
}  // namespace tavelmir
