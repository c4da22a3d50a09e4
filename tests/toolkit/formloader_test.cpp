// Form descriptions: what they can say, and the loud failure of one that does not fit its window.
#include "testform.h"
#include "tests/fixtures/mainwindow.h"

#include "toolkit/core/errors.h"
#include "toolkit/core/propvalue.h"
#include "toolkit/forms/formtext.h"
#include "toolkit/resources/resource.h"

namespace {

// Supplies a new application for each test and a way to build a TTestForm from altered text. The
// tests register their own descriptions, as SetUp registers none.
class FormLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshApplication();
        TTestForm::CreateError.clear();
        TTestForm::CloseError.clear();
    }
    void TearDown() override { releaseApplication(); }
    // The message of the EComponentError that building a TTestForm from `text` raises.
    std::string failureOf(const std::string& text) {
        // Kept in the fixture and not in a local, so the characters outlast the call that
        // registers them.
        description = text;
        registerTestForm(description);
        try {
            // When the constructor throws, the language destroys the parts already built and frees
            // the memory, so the catch block has nothing to delete. Exceptions of other types pass
            // through and fail the test.
            auto* form = new TTestForm(Application);
            delete form;
        } catch (const EComponentError& e) {
            return e.what();
        }
        return "(no failure)";
    }
    std::string description;
};

// Changes the first occurrence only, so `from` must be chosen to meet the intended line first. "
// Left = 10\n" with four spaces and the line end hits a component's property and not the window's
// own "  Left = 100".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// `text` without the block of the window's component `name`, indented as the window's own are.
std::string withoutComponent(const std::string& text, const std::string& name) {
    // The two spaces after the line feed match the window's direct children only, and the same
    // indentation on "end" passes over the ends of deeper blocks. If the name is missing, the
    // second search starts at npos and fails too, so one check covers both.
    const auto start = text.find("\n  object " + name + ":");
    const auto end = text.find("\n  end\n", start);
    EXPECT_NE(end, std::string::npos) << name;
    // "\n  end\n" has seven characters. Skipping six keeps its last line feed, which stands in for
    // the one cut off before "object".
    return text.substr(0, start) + text.substr(end + 6);
}

}  // namespace

TEST_F(FormLoaderTest, BuildsTheWindowBindsItsHandlersAndRunsNoChangeHandlerWhileLoading) {
    registerTestForm(kTestFormText);
    auto* form = new TTestForm(Application);
    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(form->Caption(), "Test window");
    EXPECT_EQ((std::array{form->Left(), form->Top(), form->ClientWidth(), form->ClientHeight()}),
              (std::array{100, 120, 200, 100}));
    ASSERT_NE(form->BtnGo, nullptr);
    EXPECT_EQ(form->BtnGo->Parent(), form);
    // Two means that the create handler ran from its first count to its last.
    EXPECT_EQ(form->Creates, 2);
    ASSERT_NE(form->TrackTest, nullptr);
    EXPECT_EQ(form->TrackTest->Position(), 7);
    // Position 7 came from the description without calling the change handler. The step to 8 below
    // does call it, so the handler was bound and merely held back while loading.
    EXPECT_EQ(form->TrackChanges, 0);
    form->TrackTest->SetPosition(8);
    EXPECT_EQ(form->TrackChanges, 1);
    form->BtnGo->Click();
    EXPECT_EQ(form->Clicks, 1);
    delete form;
}

TEST_F(FormLoaderTest, DescriptionThatDoesNotFitFailsLoudlyNamingTheLine) {
    const std::string good = kTestFormText;
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {replaced(good, "TButton", "TNoSuchControl"), "TTestForm: line 9: unknown class TNoSuchControl"},
        {replaced(good, "Caption = 'Go'", "Colour = clRed"),
         "TTestForm: line 14: BtnGo.Colour: unknown property Colour"},
        {replaced(good, "object BtnGo", "object Button2"),
         "TTestForm: line 9: Button2: no field of that name in TTestForm"},
        {replaced(good, "OnClick = BtnGoClick", "OnClick = Nowhere"),
         "TTestForm: line 15: BtnGo.OnClick: no handler Nowhere in TTestForm"},
        {replaced(good, "OnClick = BtnGoClick", "OnClick = BtnGoMouseDown"),
         "TTestForm: line 15: BtnGo.OnClick: the handler does not fit event OnClick"},
        {replaced(good, "OnClick = BtnGoClick", "OnSpin = BtnGoClick"),
         "TTestForm: line 15: BtnGo.OnSpin: unknown event OnSpin"},
        {replaced(good, "    Left = 10\n", "    Left = 'ten'\n"),
         "TTestForm: line 10: BtnGo.Left: expected an integer, found a string"},
        {replaced(good, "object TrackTest: TTrackBar", "object TrackTest: TButton"),
         "TTestForm: line 17: TrackTest: field TrackTest does not fit the component's class"},
        {replaced(good, "object TestForm: TTestForm", "object TestForm: TOtherForm"),
         "TTestForm: line 1: the description is of class TOtherForm"},
        {replaced(good, "Caption = 'Go'", "Caption = 'Go"), "TTestForm: line 14: unterminated string"},
        {good.substr(0, good.size() - 4), "TTestForm: line 29: expected a name"},
        {replaced(good, "Max = 255", "Max = [255]"), "TTestForm: line 23: expected a name"},
        {replaced(good, "Caption = 'Test window'", "Menu = MainMenu1"),
         "TTestForm: TestForm: Menu: no main menu named MainMenu1"},
        // Each field is bound exactly once, and every picture named is there.
        {withoutComponent(good, "Timer1"), "TTestForm: line 1: no component for field Timer1"},
        {replaced(good, "  object Timer1: TTimer\n", "  object BtnGo: TButton\n  end\n  object Timer1: TTimer\n"),
         "TTestForm: line 26: BtnGo: a component of that name exists already"},
        {replaced(good, "Caption = 'Test window'", "Icon = 'nonesuch'"),
         "TTestForm: line 6: TestForm.Icon: Resource \"nonesuch\" not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.text), c.message);
    }
}

// Without a component its handlers use, the main window is not built: its create handler would meet a
// null pointer.
TEST_F(FormLoaderTest, MainWindowWithoutAComponentOfItsOwnFailsNamingTheField) {
    const TResource* real = FindResource("TFrmMain", "FORMDATA");
    ASSERT_NE(real, nullptr);
    // A copy of the record, because registering under the same name may change what `real` points
    // to. Its data pointer and size are needed again at the end.
    const TResource original = *real;
    // The length is passed explicitly, so the text does not depend on a terminating zero.
    const std::string text(reinterpret_cast<const char*>(original.Data), original.Size);
    for (const std::string name : {"Memo1", "XMLPropStorage1", "Timer1"}) {
        // Cut from the full text on each round, so exactly one component is missing at a time.
        description = withoutComponent(text, name);
        RegisterResource("TFrmMain", "FORMDATA", reinterpret_cast<const unsigned char*>(description.data()),
                         description.size());
        try {
            Application->CreateForm(FrmMain);
            ADD_FAILURE() << "built without " << name;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.what(), "TFrmMain: line 1: no component for field " + name);
        }
        // The global stays null after a failed build, so no one is left with a pointer to a window
        // that was destroyed.
        EXPECT_EQ(FrmMain, nullptr);
    }
    // Puts the real description back for the tests that run later in the same process.
    RegisterResource("TFrmMain", "FORMDATA", original.Data, original.Size);
}

TEST_F(FormLoaderTest, WindowWithoutARegisteredDescriptionFailsLoudly) {
    // Fields and handlers are those of TTestForm; only the class name differs. The description is
    // looked up by that name, so nothing else can cause the failure.
    TFormClass orphan = TTestForm::FormClass();
    orphan.ClassName = "TNeverRegistered";
    try {
        TTestForm form(Application, orphan);
        FAIL() << "built without a description";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "TNeverRegistered: no form description registered");
    }
}

TEST(FormText, ReadsEveryKindOfValue) {
    const std::string text =
        "object A: TA\n"
        "  Int = -12\n"
        "  Str = 'it''s'#13#10'two' +\n"
        "    ' joined'\n"
        "  Code = #65\n"
        "  Empty = ''\n"
        "  Ident = clBlack\n"
        "  Set = [biSystemMenu, biHelp]\n"
        "  NoSet = []\n"
        "  Font.Style = [fsBold]\n"
        "  Lines.Strings = (\n"
        "    'one'\n"
        "    'two' + ' words'\n"
        "  )\n"
        "  object B: TB\n"
        "  end\n"
        "end\n";
    // Parsing alone needs no registered classes, so TA and TB may be made up.
    TObjectText root = ParseFormText(text);
    EXPECT_EQ(root.Name, "A");
    EXPECT_EQ(root.ClassName, "TA");
    ASSERT_EQ(root.Properties.size(), 9u);
    const auto& p = root.Properties;
    using K = TPropValue::Kind;
    EXPECT_EQ(p[0].Value.kind, K::Integer);
    EXPECT_EQ(p[0].Value.integer, -12);
    // The doubled quote stands for one, #13#10 adds a carriage return and a line feed, and the
    // plus sign carries the string on into the next line.
    EXPECT_EQ(p[1].Value.AsString(), "it's\r\ntwo joined");
    EXPECT_EQ(p[2].Value.AsString(), "A");
    EXPECT_EQ(p[3].Value.AsString(), "");
    EXPECT_EQ(p[4].Value.AsIdentifier(), "clBlack");
    // The parser keeps the identifier as a name; it turns into a colour only when asked for as
    // one.
    EXPECT_EQ(p[4].Value.AsColor(), clBlack);
    EXPECT_EQ(p[5].Value.AsSet(), (std::vector<std::string>{"biSystemMenu", "biHelp"}));
    EXPECT_TRUE(p[6].Value.AsSet().empty());
    EXPECT_EQ(p[7].Name, "Font.Style");
    // Each string in the parentheses is an item of its own, unless a plus sign joins it to the one
    // before.
    EXPECT_EQ(p[8].Value.AsStrings(), (std::vector<std::string>{"one", "two words"}));
    EXPECT_EQ(p[8].Line, 11);
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Name, "B");
    EXPECT_EQ(root.Children[0].Line, 15);
}
