/*
 * Builds a small form from a text description and counts the calls its handlers receive. A test
 * registers a description, may set an error message, and then constructs the form, whose
 * constructor has InitForm tie named objects and handlers to members through the table in
 * FormClass. The names in that table must match those used in the description.
 */
#pragma once
// A small designed window for the toolkit's own tests: its description is whatever a test registers.

#include <cstring>
#include <stdexcept>
#include <string>

#include "toolkit/controls/button.h"
#include "toolkit/controls/trackbar.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/forms/form.h"
#include "toolkit/forms/formclass.h"
#include "toolkit/resources/resource.h"
#include "toolkit/services/timer.h"

class TTestForm : public TForm {
public:
    // Another form class can be passed in to build the same C++ type from a different table.
    explicit TTestForm(TComponent* AOwner, const TFormClass& formClass = FormClass()) : TForm(AOwner) {
        InitForm(formClass);
    }

    TButton* BtnGo = nullptr;
    TTrackBar* TrackTest = nullptr;
    TTimer* Timer1 = nullptr;

    // Set before construction: the message FormCreate and FormClose throw (empty: none).
    static inline std::string CreateError;
    // Static, so a message set by one test stays in force for later forms until it is cleared.
    static inline std::string CloseError;
    static inline bool TimerRunningAtCreate = false;

    int Creates = 0, Clicks = 0, TrackChanges = 0, Closes = 0;

    // Counts before and after the throwing point: for one call, Creates ends at 1 when the handler
    // threw and at 2 when it ran to its end.
    void FormCreate(TObject*) {
        ++Creates;
        TimerRunningAtCreate = Timer1 && Timer1->Running();
        if (!CreateError.empty()) throw std::runtime_error(CreateError);
        Caption();  // the rest of the handler
        ++Creates;
    }
    void FormClose(TObject*, TCloseAction&) {
        ++Closes;
        if (!CloseError.empty()) throw std::runtime_error(CloseError);
    }
    void BtnGoClick(TObject*) { ++Clicks; }
    // Does nothing, yet gives a description a handler with mouse arguments to name.
    void BtnGoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
    void TrackTestChange(TObject*) { ++TrackChanges; }

    static const TFormClass& FormClass() {
        using F = TTestForm;
        // Built on the first call and then shared, so returned references stay valid between
        // forms.
        static const TFormClass formClass{
            "TTestForm",
            {FormField("BtnGo", &F::BtnGo), FormField("TrackTest", &F::TrackTest), FormField("Timer1", &F::Timer1)},
            {FormHandler("FormCreate", &F::FormCreate), FormHandler("FormClose", &F::FormClose),
             FormHandler("BtnGoClick", &F::BtnGoClick), FormHandler("BtnGoMouseDown", &F::BtnGoMouseDown),
             FormHandler("TrackTestChange", &F::TrackTestChange)},
        };
        return formClass;
    }
};

// Registers `text` as the description of TTestForm; the text must outlive the test.
inline void registerTestForm(const std::string& text) {
    RegisterResource("TTestForm", "FORMDATA", reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Has static storage, which meets the lifetime that registerTestForm asks for.
inline const std::string kTestFormText =
    "object TestForm: TTestForm\n"
    "  Left = 100\n"
    "  Top = 120\n"
    "  ClientWidth = 200\n"
    "  ClientHeight = 100\n"
    "  Caption = 'Test window'\n"
    "  OnCreate = FormCreate\n"
    "  OnClose = FormClose\n"
    "  object BtnGo: TButton\n"
    "    Left = 10\n"
    "    Top = 10\n"
    "    Width = 80\n"
    "    Height = 30\n"
    "    Caption = 'Go'\n"
    "    OnClick = BtnGoClick\n"
    "  end\n"
    "  object TrackTest: TTrackBar\n"
    "    Left = 10\n"
    "    Top = 50\n"
    "    Width = 150\n"
    "    Height = 30\n"
    "    OnChange = TrackTestChange\n"
    "    Max = 255\n"
    "    Position = 7\n"
    "  end\n"
    "  object Timer1: TTimer\n"
    "    Interval = 250\n"
    "  end\n"
    "end\n";
