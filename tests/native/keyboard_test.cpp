// What a keyboard-only user can do in the installer's windows, without a window system: the rules the
// native windows apply to their keys.
#include "widgets/keyboard.h"
#include "main_window_fixture.h"
#include "widgets/placement.h"

namespace movra {
namespace {

using ShownKind = ui::ShownDialog::Kind;

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonOtherwiseTheSaveButton) {
    start();
    form->ed_adres.user_type(u"Dorpsstraat 1");
    ASSERT_TRUE(form->Button2.enabled());
    int helps = 0;
    form->Button1.OnClick = [&] { ++helps; };

    // On a push button, Enter is that button's.
    ui::user_press_enter(*form, &form->Button1);
    EXPECT_EQ(helps, 1);
    EXPECT_TRUE(form->Button2.enabled()) << "the save did not run";

    // On an edit, Enter saves, as the window's default button.
    ui::user_press_enter(*form, &form->ed_adres);
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_FALSE(form->Button2.enabled());

    // With the save button disabled, Enter on an edit does nothing.
    dialogs.clear();
    ui::user_press_enter(*form, &form->ed_adres);
    ui::user_press_enter(*form, nullptr);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, EnterOnAnInformationControlShowsTheReport) {
    start();
    for (ui::StaticText* info : {&form->StaticText1, &form->StaticText2}) {
        report->hide();
        ui::user_press_enter(*form, info);
        EXPECT_TRUE(report->visible()) << info->name();
        EXPECT_FALSE(report->RichEdit1.paragraphs().empty());
    }
}

TEST(EnterRule, ProgressWindowHasNoDefaultButton) {
    ui::RecordingDialogs dialogs;
    ui::Application application{dialogs};
    TForm3 progress;
    progress.show();
    EXPECT_EQ(ui::enter_target(progress, &progress.Memo1), nullptr)
        << "Enter in the log must not end the installer";
    EXPECT_EQ(ui::enter_target(progress, &progress.Button1), &progress.Button1);
}

TEST_F(MainWindowTest, ChooserKeysOnTheFolderFieldsOpenTheirChoosers) {
    start();
    struct Case {
        ui::Edit& field;
        ShownKind chooser;
    };
    const Case cases[] = {{form->ed_progmap, ShownKind::select_directory},
                          {form->ed_databasenaam, ShownKind::browse_for_folder}};
    for (const Case& c : cases) {
        dialogs.clear();
        c.field.user_chooser_key();
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.field.name();
        EXPECT_EQ(dialogs.shown[0].kind, c.chooser) << c.field.name();
    }
    // A typed field is no chooser: its keys stay its own.
    dialogs.clear();
    form->ed_adres.user_chooser_key();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, DeleteOnAMarkRemovesTheRowAsItsClickDoes) {
    start();
    form->ed_praktijknaam.user_type(u"De Linde");
    type_users({u"a", u"b", u"c"});
    form->Button2.user_click();
    dialogs.clear();
    ASSERT_FALSE(form->Button2.enabled());

    // Delete on a name removes nothing.
    form->AdvColumnGrid1.set_current({1, col_name});
    form->AdvColumnGrid1.user_delete_key();
    EXPECT_EQ(cell(1, col_name), u"b");
    EXPECT_FALSE(form->Button2.enabled());

    form->AdvColumnGrid1.set_current({1, col_mark});
    form->AdvColumnGrid1.user_delete_key();
    EXPECT_EQ(cell(0, col_name), u"a");
    EXPECT_EQ(cell(1, col_name), u"c");
    EXPECT_EQ(cell(2, col_name), u"");
    EXPECT_TRUE(form->Button2.enabled());

    // On an unmarked row Delete does nothing: the click would only empty an empty row.
    form->Button2.user_click();
    dialogs.clear();
    form->AdvColumnGrid1.set_current({10, col_mark});
    form->AdvColumnGrid1.user_delete_key();
    EXPECT_FALSE(form->Button2.enabled());
}

TEST_F(MainWindowTest, EveryEditCarriesItsLabelForAScreenReader) {
    start();
    const std::pair<const ui::Edit*, std::u16string> names[] = {
        {&form->ed_praktijknaam, u"Praktijknaam"},   {&form->ed_adres, u"Praktijkadres"},
        {&form->ed_postcode, u"Postcode"},           {&form->ed_plaats, u"Plaats"},
        {&form->ed_email, u"Praktijkemail"},         {&form->ed_telefoon, u"Telefoon"},
        {&form->ed_progmap, u"installatie locatie"}, {&form->ed_databasenaam, u"Zorvex database"}};
    for (const auto& [edit, name] : names)
        EXPECT_EQ(edit->accessible_name, name) << edit->name();
}

TEST(Placement, AWindowLargerThanTheWorkAreaKeepsItsTitleBarAndLeftEdgeInside) {
    const ui::Rect work{0, 0, 1280, 738};
    struct Case {
        ui::Rect window, expected;
    };
    const Case cases[] = {
        {{100, 50, 400, 300}, {100, 50, 400, 300}},     // fits: stays
        {{-48, 100, 1377, 949}, {0, 0, 1377, 949}},     // the report window on a 1280-wide screen
        {{215, -58, 850, 854}, {215, 0, 850, 854}},     // the main window on a 768-high screen
        {{1000, 600, 400, 300}, {880, 438, 400, 300}},  // hanging off the right and bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::keep_title_bar_inside(c.window, work), c.expected);
    EXPECT_EQ(ui::keep_title_bar_inside({-10, -10, 100, 100}, {50, 40, 500, 400}),
              (ui::Rect{50, 40, 100, 100}))
        << "a work area beside a taskbar on the left or top";
}

}  // namespace
}  // namespace movra
