// The readout's typed calculator and pasted numbers: the typing state machine, the Enter forms,
// unit conversion and every kind of text that is not a usable number.
#include "framework/model/Measurements.h"
#include "framework/mainwindow/ToolKeys.h"
#include "protractor/interaction_fixture.h"

namespace {

using Interaction::Window;
using Calculator = Window;

TEST_F(Calculator, EnterForms) {
  struct Case {
    float a, b, zero;
    QString typed;
    float expected;
  } cases[] = {
      {30, 100, 0, "45", 75},       // the typed value becomes the reading
      {350, 100, 0, "45", 35},      // normalised into [0, 360)
      {30, 100, 10, "45", 85},      // with the zero angle
      {30, 100, 0, "+10", 110},     {30, 100, 0, "-10", 90},
      {30, 100, 10, "+10", 110},    // relative forms ignore the zero angle
      {30, 100, 0, "*2", 170},      // doubles the angle from arm A (70)
      {30, 10, 0, "*2", 350},       // 340 clockwise from A, doubled, mod 360: A + 320
      {30, 100, 50, "*2", 170},     // the zero angle plays no part
      {30, 100, 0, "/2", 65},       {30, 100, 0, "/0", 30},
      {30, 100, 0, "=/-3", 30},  // "=": not typable (a typed "-" starts a new text), set directly
      {0, 0, 0, "1000000000000", 144},  // 999999995904 as a float: a huge turn, reduced exactly
  };
  Start();
  for (const Case &c : cases) {
    form->AngleA = c.a;
    form->AngleB = c.b;
    form->ZeroOffset = c.zero;
    form->Typing = false;
    if (c.typed.startsWith('=')) {
      form->ShownText = c.typed.mid(1);
      form->Typing = true;
    } else {
      Type(c.typed);
    }
    Enter();
    EXPECT_FLOAT_EQ(form->AngleB, c.expected) << c.typed.toStdString();
    EXPECT_EQ(form->AngleA, c.a);
    EXPECT_FALSE(form->Typing);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();

  // An operator alone: nothing happens, typing goes on.
  form->AngleB = 100;
  Type("+");
  Enter();
  EXPECT_TRUE(form->Typing);
  EXPECT_EQ(form->ShownText, "+");
  EXPECT_EQ(form->AngleB, 100);

  // Enter while not typing does nothing.
  form->Typing = false;
  Enter();
  EXPECT_EQ(form->AngleB, 100);
}

TEST_F(Calculator, TypedNumbersAreInTheCurrentUnit) {
  Start();
  form->Units->SetSelectedUnit(1);  // radians: 180 degrees per 3.14159265358979 units
  form->AngleA = 0;
  Type("1.5707963267949");
  Enter();
  EXPECT_NEAR(form->AngleB, 90, 1e-4);
  // Numbers follow the user's decimal separator.
  TDecimalSeparatorGuard comma(QChar(','));
  form->Units->SetSelectedUnit(0);
  form->AngleB = 5;
  Type("1.5");
  Enter();
  EXPECT_EQ(form->AngleB, 5);
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(Calculator, TextsThatAreNoNumberReportAndChangeNothing) {
  Start();
  struct Case {
    QString typed;  // characters; "\b" clears the text first
    QString message;
  } cases[] = {
      {"1.5.", "'.' is not a valid floating point value"},
      {"\b\b\b\b", "'' is not a valid floating point value"},
      {"-.", "'.' is not a valid floating point value"},
      {"*.", "'.' is not a valid floating point value"},
      {"99999999999999999999999999999999999999999", "Floating point overflow"},
      {"*99999999999999999999999999999999999999999", ""},  // a huge factor: the result overflows
  };
  for (const Case &c : cases) {
    form->AngleA = 30;
    form->AngleB = 100;
    form->ShownText = "100";
    form->Typing = false;
    errors.clear();
    Type(c.typed);
    const QString typed = form->ShownText;
    Enter();
    ASSERT_EQ(errors.size(), 1) << c.typed.toStdString();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(errors[0], c.message);
    }
    EXPECT_EQ(form->AngleB, 100);
    EXPECT_EQ(form->ShownText, typed);
    EXPECT_TRUE(form->Typing);
  }
  // A unit that cannot convert.
  form->Units->SetUnitNum(0, 0);
  errors.clear();
  form->Typing = false;
  Type("45");
  Enter();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], "Floating point division by zero");
  EXPECT_EQ(form->AngleB, 100);
}

TEST_F(Calculator, PasteIgnoresWhatIsNoNumber) {
  Start();
  form->AngleA = 30;
  form->ZeroOffset = 5;
  clipboard->text = "45";
  form->PasteFromClipboard();
  EXPECT_EQ(form->AngleB, 80);
  EXPECT_EQ(form->ShownText, "45");
  // A value that a 32-bit float does not hold exactly shows as the float's digits.
  clipboard->text = "10.1";
  form->PasteFromClipboard();
  EXPECT_EQ(form->ShownText, "10.1000003814697");
  for (const char *junk : {"", "abc", "nan", "inf", "1e400", "0x10", " 45", "4 5", "1e99999"}) {
    form->AngleB = 123;
    form->Typing = true;
    form->ShownText = "7";
    clipboard->text = junk;
    form->PasteFromClipboard();
    EXPECT_EQ(form->AngleB, 123) << junk;
    EXPECT_EQ(form->ShownText, "7") << junk;
    EXPECT_TRUE(form->Typing) << junk;
  }
  form->Units->SetUnitNum(0, 0);
  clipboard->text = "45";
  form->PasteFromClipboard();
  EXPECT_EQ(form->AngleB, 123);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(Calculator, TypingEndsWithADragOrALengthChange) {
  Start();
  Type("12");
  EXPECT_TRUE(form->Typing);
  Draw();
  EXPECT_EQ(form->ShownText, "12");  // the redraw leaves the typed text alone
  Key(VK_RIGHT, ssShift);            // a length change through the keyboard
  EXPECT_FALSE(form->Typing);
}

}  // namespace
