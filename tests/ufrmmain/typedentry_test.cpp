// Typed colour entry: texts typed with real keys take effect on the release of Enter.
#include "editorsfixture.h"

#include <X11/keysym.h>

namespace {

// TColor keeps red in the lowest byte and blue in the highest, the reverse of the typed forms:
// "#FF6600" and decimal 16737792 (0xFF6600) both mean 0x0066FF here, and decimal 255 is blue.
constexpr TColor kOrange = 0x0066FF;
constexpr TColor kBlue = 0xFF0000;

class TypedEntryTest : public EditorsTest {
protected:
    // Replaces the box's text by typing, then taps `key` with `modifiers` held.
    void typeInto(TEdit* box, const std::string& text, KeySym key = XK_Return, unsigned modifiers = 0) {
        // Focus comes first because the keys go to whichever box has it. Selecting all and
        // deleting empties the box even when `text` is empty, and settle() lets the key events
        // take effect before the caller checks anything.
        focusOn(box);
        session->keyTap(XK_a, testsupport::Control);
        session->keyTap(XK_Delete);
        session->typeText(text);
        session->keyTap(key, modifiers);
        settle();
    }
    // The handler runs caused by setting the colour are cleared, so later counts belong to the
    // typing alone.
    void start(TColor colour) {
        FrmMain->CurrentColourUpdate(colour);
        clearRuns();
    }
};

}  // namespace

// Accepted texts consist of digits and reach at most 16777215, which is 0xFFFFFF. One more is
// refused, and so are signs, blanks and hex digits.
TEST_F(TypedEntryTest, DecimalTextAppliesOnEnterWhenItIsAColourAndIsIgnoredOtherwise) {
    struct Case {
        const char* text;
        TColor start;
        bool applies;
        TColor expected;
        const char* boxAfter;
    };
    const Case cases[] = {
        {"0", kOrange, true, clBlack, "0"},
        {"16777215", clBlack, true, clWhite, "16777215"},
        {"16737792", clBlack, true, kOrange, "16737792"},
        {"255", clBlack, true, kBlue, "255"},
        // A channel changes: the slider handler rewrites the box without its zeros.
        {"00000255", clBlack, true, kBlue, "255"},
        // No channel changes: the box keeps what was typed.
        {"00000255", kBlue, true, kBlue, "00000255"},
        {"16777216", kOrange, false, kOrange, "16777216"},
        {"99999999", kOrange, false, kOrange, "99999999"},
        {"-1", kOrange, false, kOrange, "-1"},
        {"+1", kOrange, false, kOrange, "+1"},
        {"1 2", kOrange, false, kOrange, "1 2"},
        {"1.5", kOrange, false, kOrange, "1.5"},
        {"FF", kOrange, false, kOrange, "FF"},
        {"", kOrange, false, kOrange, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh window, since the last applied text is remembered and "00000255"
        // is typed in two cases.
        freshWindow();
        start(c.start);
        typeInto(FrmMain->TxtDec, c.text);
        Mirrors expected = mirrorsOf(c.expected);
        // The decimal box is set apart from the other mirrors because it can keep the typed text:
        // after "16777216" everything still shows orange while the box holds the refused number.
        expected.dec = c.boxAfter;
        EXPECT_EQ(mirrors(), expected) << "'" << c.text << "'";
        if (!c.applies) {
            EXPECT_EQ(totalRuns(), 0) << "'" << c.text << "'";
        }
    }
}

// Escape ends the typing so that nothing is applied. The ninth digit is dropped, and the web box
// stops at seven characters, enough for "#" and six digits.
TEST_F(TypedEntryTest, DecimalBoxTakesAtMostEightCharacters) {
    typeInto(FrmMain->TxtDec, "123456789", XK_Escape);
    EXPECT_EQ(FrmMain->TxtDec->Text(), "12345678");
    typeInto(FrmMain->TxtWeb, "#1234567", XK_Escape);
    EXPECT_EQ(FrmMain->TxtWeb->Text(), "#123456");
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(TypedEntryTest, DecimalTextAppliedLastIsNotAppliedAgainWhateverHappenedSince) {
    typeInto(FrmMain->TxtDec, "255");
    EXPECT_EQ(mirrors(), mirrorsOf(kBlue));

    // Moving the slider changes the colour and the decimal box, but not the memory of the last
    // applied text. Typing "255" again is therefore ignored, although the colour is no longer
    // blue.
    FrmMain->TrackRed->SetPosition(100);
    const TColor sliders = MyRGBToColor(100, 0, 255);
    ASSERT_EQ(mirrors(), mirrorsOf(sliders));
    clearRuns();

    typeInto(FrmMain->TxtDec, "255");
    Mirrors unchanged = mirrorsOf(sliders);
    unchanged.dec = "255";
    EXPECT_EQ(mirrors(), unchanged);
    EXPECT_EQ(totalRuns(), 0);

    // The same value written differently is another text.
    typeInto(FrmMain->TxtDec, "0255");
    EXPECT_EQ(mirrors(), mirrorsOf(kBlue));
    // Going from (100, 0, 255) to (0, 0, 255) changes red alone, so a single slider handler runs.
    EXPECT_EQ(runs, (std::map<std::string, int>{{"TrackRedChange", 1}}));
}

TEST_F(TypedEntryTest, WebTextAppliesOnEnterOnlyInUpperCaseSixDigitForm) {
    struct Case {
        const char* text;
        bool applies;
    };
    const Case cases[] = {
        {"#FF6600", true}, {"#ff6600", false}, {"#Ff6600", false}, {"FF66000", false},
        {"#FF660", false}, {"#GG0000", false}, {"", false},
    };
    for (const Case& c : cases) {
        freshWindow();
        typeInto(FrmMain->TxtWeb, c.text);
        Mirrors expected = mirrorsOf(c.applies ? kOrange : clBlack);
        // The web box keeps what was typed, whether it was applied or refused.
        expected.web = c.text;
        EXPECT_EQ(mirrors(), expected) << "'" << c.text << "'";
        if (c.applies) {
            EXPECT_EQ(FrmMain->TxtDec->Text(), "16737792");
            // From black to orange, red goes from 0 to 255 and green from 0 to 102. Blue stays 0,
            // so its handler does not run.
            EXPECT_EQ(runs, (std::map<std::string, int>{{"TrackRedChange", 1}, {"TrackGreenChange", 1}}));
        } else {
            EXPECT_EQ(totalRuns(), 0) << "'" << c.text << "'";
        }
    }
}

TEST_F(TypedEntryTest, WebTextAppliesAgainOnEverySecondEnterWithNothingToChange) {
    typeInto(FrmMain->TxtWeb, "#FF6600");
    // The "1" is a marker: it can only give way to 16737792 if the second Enter applies the web
    // text again. Unlike the decimal box, the web box accepts a repeated text.
    FrmMain->TxtDec->SetText("1");
    clearRuns();
    session->keyTap(XK_Return);
    settle();
    // Applied again: no channel changed, so only the decimal box is rewritten.
    EXPECT_EQ(mirrors(), mirrorsOf(kOrange));
    EXPECT_EQ(totalRuns(), 0);
}

// XK_0 turns the decimal text into "2550", itself a valid colour, so applying it by mistake would
// change the panel from black.
TEST_F(TypedEntryTest, KeysOtherThanEnterApplyNothing) {
    for (KeySym key : {XK_0, XK_BackSpace, XK_Escape, XK_Left, XK_Right, XK_Tab}) {
        freshWindow();
        typeInto(FrmMain->TxtDec, "255", key);
        EXPECT_EQ(FrmMain->PanelColor->Color(), clBlack) << "key " << key;
        freshWindow();
        typeInto(FrmMain->TxtWeb, "#FF6600", key);
        EXPECT_EQ(FrmMain->PanelColor->Color(), clBlack) << "key " << key;
    }
}

TEST_F(TypedEntryTest, EnterAppliesWithAnyModifierHeldAndOnTheKeypad) {
    struct Case {
        KeySym key;
        unsigned modifiers;
        const char* name;
    };
    const Case cases[] = {
        {XK_Return, testsupport::Shift, "Shift+Enter"},
        {XK_Return, testsupport::Control, "Ctrl+Enter"},
        {XK_Return, testsupport::Alt, "Alt+Enter"},
        {XK_KP_Enter, 0, "keypad Enter"},
    };
    for (const Case& c : cases) {
        freshWindow();
        typeInto(FrmMain->TxtDec, "16737792", c.key, c.modifiers);
        // No box needs an exception here, because the typed text is exactly what the boxes show
        // for orange.
        EXPECT_EQ(mirrors(), mirrorsOf(kOrange)) << "decimal, " << c.name;
        freshWindow();
        typeInto(FrmMain->TxtWeb, "#FF6600", c.key, c.modifiers);
        EXPECT_EQ(mirrors(), mirrorsOf(kOrange)) << "web, " << c.name;
    }
}
