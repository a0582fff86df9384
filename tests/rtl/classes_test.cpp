/*
 * Checks how TStringList turns text into items and back, in two forms: comma text with quoting,
 * and lines of text. The comma text tests first pin the reading rules, then write a list and read
 * it back to show that both directions agree. The last test works on a single list whose contents
 * carry over from step to step, so its indexes and counts depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Blanks, tabs and line breaks separate items as commas do, but only commas create empty ones:
// "10," has two items, "  " none. A doubled quote inside quotes stands for one, a missing closing
// quote runs to the end, and a NUL character ends the text.
TEST(CommaText, ReadingRules) {
  struct Case {
    QString text;
    QStringList items;
  } cases[] = {
      {"10, 20", {"10", "20"}},
      {"10 20", {"10", "20"}},
      {"10,,20", {"10", "", "20"}},
      {"10,", {"10", ""}},
      {"10 ,  20 , 30", {"10", "20", "30"}},
      {"\"1 0\",2", {"1 0", "2"}},
      {"\"a\"\"b\",c", {"a\"b", "c"}},
      {"\"unclosed, still", {"unclosed, still"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"", {}},
      {"  ", {}},
      {",", {"", ""}},
      {"\t10\r\n20", {"10", "20"}},
      {"10 20 30 40 1", {"10", "20", "30", "40", "1"}},
      {"ff0000, 00ff00,0000ff", {"ff0000", "00ff00", "0000ff"}},
      {QString("a,b") + QChar(0) + ",c", {"a", "b"}},
  };
  for (const Case &c : cases) {
    TStringList l;
    l.SetCommaText(c.text);
    EXPECT_EQ(l.List(), c.items) << c.text.toStdString();
  }
}

TEST(CommaText, WritingQuotesWhatNeedsIt) {
  TStringList l({"plain", "two words", "a,b", "say \"hi\"", ""});
  // The empty last item needs no quotes, since the trailing comma already stands for it.
  EXPECT_EQ(l.CommaText(), "plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",");
  TStringList back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(back.List(), l.List());

  // A single empty item must be written as a pair of quotes, because empty text reads back as no
  // items.
  TStringList oneEmpty({""});
  EXPECT_EQ(oneEmpty.CommaText(), "\"\"");
  back.SetCommaText(oneEmpty.CommaText());
  EXPECT_EQ(back.List(), QStringList{""});
}

TEST(StringList, IndexingNamesAndText) {
  TStringList l;
  EXPECT_EQ(l.Add("Name=Wood"), 0);
  l.Add("Author=Me");
  l.Add("loose");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOf("LOOSE"), 2);
  EXPECT_EQ(l.IndexOf("missing"), -1);
  EXPECT_EQ(l.Values("name"), "Wood");
  EXPECT_EQ(l.Names(1), "Author");
  EXPECT_EQ(l.Names(2), "");
  l.SetValues("Author", "You");
  l.SetValues("Site", "x");
  EXPECT_EQ(l.Values("author"), "You");
  EXPECT_EQ(l[3], "Site=x");
  // Setting an empty value removes the line, so the count falls from 4 back to 3.
  l.SetValues("Site", "");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_THROW(l.Strings(3), ERangeError);
  EXPECT_THROW(l.Delete(-1), ERangeError);
  l.Delete(0);
  EXPECT_EQ(l[0], "Author=You");

  // CR LF, LF and a lone CR each end one line; writing uses LF, also after the last item.
  l.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(l.List(), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(l.Text(), "a\nb\nc\nd\n");

  // Sorting ignores case; by character code "C" would come first.
  TStringList s({"b", "C", "a"});
  s.Sort();
  EXPECT_EQ(s.List(), (QStringList{"a", "b", "C"}));
}

}  // namespace
