/*
 * Checks that text set through Clipboard() reaches Qt's own clipboard, and that a fake can replace
 * it for one scope.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/os/Clipboard.h"

TEST(Clipboard, DesktopClipboardRoundTripsUnicodeText) {
  Clipboard()->SetAsText(QString::fromUtf8("45.5 \xc2\xb0 \xcf\x80"));
  EXPECT_EQ(Clipboard()->AsText(), QString::fromUtf8("45.5 \xc2\xb0 \xcf\x80"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("45.5 \xc2\xb0 \xcf\x80"));
  Clipboard()->SetAsText(QString());
  EXPECT_FALSE(Clipboard()->HasText());
}

TEST(Clipboard, FakeClipboardIsolatesTests) {
  Clipboard()->SetAsText("desktop");
  {
    // Until this guard is destroyed Clipboard() resolves to the fake, so "copied" must not
    // overwrite "desktop".
    TFakeClipboardGuard fake;
    fake->text = "12.5";
    EXPECT_EQ(Clipboard()->AsText(), "12.5");
    Clipboard()->SetAsText("copied");
    EXPECT_EQ(fake->text, "copied");
    EXPECT_EQ(fake->writes, 1);
  }
  EXPECT_EQ(Clipboard()->AsText(), "desktop");
}
