#include "app/about_box.h"
#include "app/distribution_window.h"
#include "app/interface_language.h"
#include "app/planning_window.h"
#include "app/radio_group.h"
#include "app/power_window.h"
#include "app/residual_window.h"
#include "app/chart.h"
#include "app_test_support.h"
#include "../language_check.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

#include <map>

namespace ls::app::testing {
namespace {

// Every text a window shows a user, each with where it stands, so a failure
// names the widget: titles, labels, buttons, actions and menus, tool tips,
// accessible names, placeholders, combo items, tab and table headings, and
// the charts' captions, axes and legends. The data a user typed or read (a
// line edit's text, the report, the data grids' cells) are not the window's
// own texts; `withData` adds the grids' headings and the line edits' texts,
// which a window opened in a language starts with.
using Texts = std::multimap<QString, QString>;

void Add(Texts& texts, const QObject* object, const char* what, const QString& text)
{
    if (!text.trimmed().isEmpty())
        texts.emplace(object->metaObject()->className() + QStringLiteral(" ") + object->objectName() +
                          QStringLiteral(" ") + QLatin1String(what),
                      text);
}

void AddAction(Texts& texts, const QAction* action)
{
    Add(texts, action, "text", action->text());
    Add(texts, action, "toolTip", action->toolTip());
    Add(texts, action, "statusTip", action->statusTip());
}

Texts WindowTexts(const QObject* root, bool withData)
{
    Texts texts;
    QList<QObject*> objects{const_cast<QObject*>(root)};
    objects += root->findChildren<QObject*>();
    for (const QObject* object : objects) {
        if (const auto* action = qobject_cast<const QAction*>(object))
            AddAction(texts, action);
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!widget)
            continue;
        for (const QAction* action : widget->actions())
            AddAction(texts, action);
        Add(texts, widget, "windowTitle", widget->windowTitle());
        Add(texts, widget, "toolTip", widget->toolTip());
        Add(texts, widget, "statusTip", widget->statusTip());
        Add(texts, widget, "accessibleName", widget->accessibleName());
        Add(texts, widget, "accessibleDescription", widget->accessibleDescription());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            Add(texts, widget, "text", button->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            Add(texts, widget, "text", label->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            Add(texts, widget, "title", group->title());
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            Add(texts, widget, "title", menu->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            Add(texts, widget, "placeholderText", edit->placeholderText());
            if (withData)
                Add(texts, widget, "text", edit->text());
        }
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
            Add(texts, widget, "placeholderText", edit->placeholderText());
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
            Add(texts, widget, "prefix", spin->property("prefix").toString());
            Add(texts, widget, "suffix", spin->property("suffix").toString());
            Add(texts, widget, "specialValueText", spin->specialValueText());
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
            for (int k = 0; k < combo->count(); ++k)
                Add(texts, widget, "item", combo->itemText(k));
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int k = 0; k < tabs->count(); ++k)
                Add(texts, widget, "tab", tabs->tabText(k));
        if (const auto* chart = qobject_cast<const Chart*>(widget)) {
            Add(texts, widget, "caption", chart->Caption());
            Add(texts, widget, "abscissa", chart->IdAbscissa());
            Add(texts, widget, "ordinate", chart->IdOrdinate());
            for (const LegendEntry& entry : chart->Legend())
                Add(texts, widget, "legend", entry.text);
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            const bool ownHeadings = qobject_cast<const QTableWidget*>(widget) != nullptr;
            if (ownHeadings || withData)
                for (const Qt::Orientation side : {Qt::Horizontal, Qt::Vertical}) {
                    const int count = side == Qt::Horizontal ? view->model()->columnCount() : view->model()->rowCount();
                    for (int k = 0; k < count; ++k)
                        Add(texts, widget, "heading", view->model()->headerData(k, side).toString());
                }
        }
    }
    return texts;
}

// Each text of `texts` that still holds Spanish, with where it stands.
QStringList SpanishIn(const Texts& texts)
{
    QStringList found;
    for (const auto& [where, text] : texts) {
        // The language menu names Spanish in Spanish, on purpose.
        if (text == QStringLiteral("Español") || text == QStringLiteral("Idioma / &Language"))
            continue;
        const std::vector<std::string> left = ls::testing::SpanishLeft(text.toStdString());
        if (!left.empty())
            found << where + QStringLiteral(": ") + text + QStringLiteral(" [") + QString::fromStdString(left.front()) +
                         QStringLiteral("]");
    }
    return found;
}

class LanguageTest : public AppTest {
public:
    void SetUp() override
    {
        // As the program starts: the language first, then the windows.
        TestApplication();
        SetInterfaceLanguage(Language::Spanish);
        AppTest::SetUp();
        QSettings(kSettingsName, kSettingsName).remove(QStringLiteral("interface/language"));
    }

    void TearDown() override
    {
        // The next test starts in the program's own language.
        SetInterfaceLanguage(Language::Spanish);
        Settle();
        AppTest::TearDown();
        QSettings(kSettingsName, kSettingsName).remove(QStringLiteral("interface/language"));
    }

    void Choose(const char* action)
    {
        Named<QAction>(action)->trigger();
        Settle();
    }

    // Every kind of window the program has, open at once: an editor, an
    // analysis of the worked example with its residuals and the exact
    // distribution of C, a power study, a planning and the about box.
    void OpenEveryWindow()
    {
        NewEditor(4);
        dialogs.openAnswers.push_back(QString(LATINSQUARE_TEST_DATA) + "/long_csv/klein-4x4.csv");
        Named<QAction>("analysisAction")->trigger();
        AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().constLast();
        Analyse(analysis);
        Find<QToolButton>(analysis, "residualButton")->click();
        ApproachGroup(analysis)->Button(2)->click();
        Analyse(analysis);
        ASSERT_TRUE(Find<QToolButton>(analysis, "exactButton")->isEnabled());
        Find<QToolButton>(analysis, "exactButton")->click();
        Named<QAction>("powerAction")->trigger();
        Named<QAction>("planningAction")->trigger();
        mainWindow->SetAboutDialog(new AboutBox(mainWindow.get()));
        Named<QAction>("aboutAction")->trigger();
        Settle();
        ASSERT_EQ(WindowsOf<ResidualWindow>().size(), 1);
        ASSERT_EQ(WindowsOf<DistributionWindow>().size(), 1);
        ASSERT_EQ(WindowsOf<PowerWindow>().size(), 1);
        ASSERT_EQ(WindowsOf<PlanningWindow>().size(), 1);
    }

    // The texts of the main window, of every window in it and of the menus
    // the windows merge into the menu bar while they are active.
    Texts AllTexts(bool withData)
    {
        Texts texts = WindowTexts(mainWindow.get(), withData);
        for (ChildWindow* child : mainWindow->Children())
            if (QMenu* menu = child->ChildMenu())
                texts.merge(WindowTexts(menu, withData));
        return texts;
    }

    static std::string ReportOf(AnalysisWindow* window) { return Report(window)->toPlainText().toStdString(); }
};

TEST(LanguageOfLocaleTest, SpanishForEveryEsLocaleEnglishForAnyOther)
{
    const struct {
        const char* locale;
        Language language;
    } cases[] = {
        {"es", Language::Spanish},    {"es_ES", Language::Spanish}, {"es_MX", Language::Spanish},
        {"es_AR", Language::Spanish}, {"en_US", Language::English}, {"en_GB", Language::English},
        {"de_DE", Language::English}, {"pt_BR", Language::English}, {"C", Language::English},
        {"", Language::English},      {"eu_ES", Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLocale(QString::fromLatin1(c.locale)), c.language) << c.locale;
}

// The menu switches at once, marks the language chosen, and the choice is
// what the next start speaks, in place of the system's.
TEST_F(LanguageTest, MenuSwitchesAndTheNextStartRemembersIt)
{
    EXPECT_EQ(RememberedLanguage(), std::nullopt);
    EXPECT_EQ(StartLanguage(), LanguageOfLocale(QLocale::system().name())) << "the first start follows the locale";
    EXPECT_TRUE(Named<QAction>("spanishAction")->isChecked());

    Choose("englishAction");
    EXPECT_EQ(InterfaceLanguage(), Language::English);
    EXPECT_EQ(RememberedLanguage(), Language::English);
    EXPECT_EQ(StartLanguage(), Language::English);
    EXPECT_EQ(QSettings(kSettingsName, kSettingsName).value("interface/language").toString(), "en");
    EXPECT_TRUE(Named<QAction>("englishAction")->isChecked());
    EXPECT_FALSE(Named<QAction>("spanishAction")->isChecked());
    EXPECT_EQ(MenuTitles(), QStringList({"&File", "&Window", "Idioma / &Language", "&Help"}));
    EXPECT_EQ(mainWindow->StatusText(), "Ready.");

    Choose("spanishAction");
    EXPECT_EQ(InterfaceLanguage(), Language::Spanish);
    EXPECT_EQ(RememberedLanguage(), Language::Spanish);
    EXPECT_EQ(QSettings(kSettingsName, kSettingsName).value("interface/language").toString(), "es");
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "&Ventana", "Idioma / &Language", "A&yuda"}));
    EXPECT_EQ(mainWindow->StatusText(), "Listo.");
}

// Windows open in Spanish are switched to English live: no Spanish is left
// in any of them, and switching back gives every text byte for byte as it
// was, so the Spanish interface is untouched by the round trip.
TEST_F(LanguageTest, EveryOpenWindowSwitchesToEnglishAndBack)
{
    OpenEveryWindow();
    const Texts spanish = AllTexts(false);
    ASSERT_GT(spanish.size(), 200u);

    Choose("englishAction");
    const Texts english = AllTexts(false);
    EXPECT_EQ(SpanishIn(english), QStringList());
    EXPECT_EQ(english.size(), spanish.size());
    // Not left as they were: the walk must see the texts change.
    std::size_t changed = 0;
    for (auto s = spanish.begin(), e = english.begin(); s != spanish.end() && e != english.end(); ++s, ++e)
        changed += s->second != e->second;
    EXPECT_GT(changed, 150u);

    Choose("spanishAction");
    const Texts back = AllTexts(false);
    EXPECT_EQ(back.size(), spanish.size());
    QStringList differences;
    for (auto s = spanish.begin(), b = back.begin(); s != spanish.end() && b != back.end(); ++s, ++b)
        if (*s != *b)
            differences << s->first + QStringLiteral(": ") + s->second + QStringLiteral(" -> ") + b->second;
    EXPECT_EQ(differences, QStringList());
}

// Windows opened while the program speaks English start in English, with
// their data grids' headings and default names too.
TEST_F(LanguageTest, WindowsOpenedInEnglishHoldNoSpanish)
{
    Choose("englishAction");
    OpenEveryWindow();
    EXPECT_EQ(SpanishIn(AllTexts(true)), QStringList());
    EXPECT_EQ(WindowsOf<EditorWindow>().constFirst()->windowTitle(), "Editor[*]");
    EXPECT_TRUE(WindowsOf<AnalysisWindow>().constFirst()->windowTitle().startsWith("Analysis - "));
}

// The report is the core's in the window's language: analysed again when the
// language changes, in English without Spanish, and back in Spanish byte for
// byte as before; the headings of a square without names follow.
TEST_F(LanguageTest, ReportFollowsTheLanguage)
{
    dialogs.openAnswers.push_back(QString(LATINSQUARE_TEST_DATA) + "/long_csv/klein-4x4.csv");
    Named<QAction>("analysisAction")->trigger();
    AnalysisWindow* window = WindowsOf<AnalysisWindow>().constLast();
    Analyse(window);
    const std::string spanish = ReportOf(window);
    ASSERT_NE(spanish.find("Análisis de Varianza"), std::string::npos) << spanish;

    WaitForAnalysis(window, [this] { Choose("englishAction"); });
    const std::string english = ReportOf(window);
    const QAbstractItemModel* data = ObservationsGrid(window)->model();
    EXPECT_EQ(data->headerData(0, Qt::Vertical).toString(), "Row 1");
    EXPECT_EQ(data->headerData(3, Qt::Horizontal).toString(), "Col 4");
    EXPECT_NE(english.find("Analysis of variance"), std::string::npos) << english;
    EXPECT_EQ(ls::testing::SpanishLeft(english), std::vector<std::string>()) << english;

    WaitForAnalysis(window, [this] { Choose("spanishAction"); });
    EXPECT_EQ(ReportOf(window), spanish);
    EXPECT_EQ(data->headerData(0, Qt::Vertical).toString(), "Fila 1");
}

// A file the readers refuse is refused in the windows' language, the
// reader's reason included: a long CSV and a workbook.
TEST_F(LanguageTest, RefusedFilesAreExplainedInEnglish)
{
    Choose("englishAction");
    const struct {
        QString file;
        const char* opening;
    } cases[] = {
        {WriteFile("holes.csv", "fila,columna,tratamiento,respuesta\n1,1,1,x\n"), "The file"},
        {WriteFile("broken.xlsx", "not a zip archive"), "The workbook"},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.openAnswers.push_back(c.file);
        Named<QAction>("openAction")->trigger();
        Settle();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.file.toStdString();
        const QString text = dialogs.messages.front().text;
        EXPECT_TRUE(text.startsWith(QLatin1String(c.opening))) << text.toStdString();
        EXPECT_EQ(dialogs.messages.front().caption, "Open File");
        EXPECT_EQ(ls::testing::SpanishLeft(text.toStdString()), std::vector<std::string>()) << text.toStdString();
    }
}

// A square nobody has touched yet is named in the new language, as a new
// one would be, and stays unmodified; a square worked on keeps the names it
// has, which belong to the document.
TEST_F(LanguageTest, AnUntouchedEditorTakesTheNewNamesAWorkedOneKeepsItsOwn)
{
    Named<QAction>("newEditorAction")->trigger();
    EditorWindow* untouched = WindowsOf<EditorWindow>().constLast();
    EditorWindow* worked = NewEditor(4);
    TypeIntoCell(ObservationsGrid(worked), 1, 1, "7");
    ASSERT_TRUE(worked->isWindowModified());

    Choose("englishAction");
    const QAbstractItemModel* fresh = ObservationsGrid(untouched)->model();
    EXPECT_EQ(Find<QLineEdit>(untouched, "rowNameEdit")->text(), "Row");
    EXPECT_EQ(Find<QLineEdit>(untouched, "columnNameEdit")->text(), "Col");
    EXPECT_EQ(fresh->headerData(2, Qt::Vertical).toString(), "Row 3");
    EXPECT_EQ(LayoutGrid(untouched)->model()->headerData(0, Qt::Vertical).toString(), "Row 1");
    EXPECT_FALSE(untouched->isWindowModified());
    EXPECT_EQ(Find<QLineEdit>(worked, "rowNameEdit")->text(), "Fila");
    EXPECT_EQ(ObservationsGrid(worked)->model()->headerData(0, Qt::Vertical).toString(), "Fila 1");

    Choose("spanishAction");
    EXPECT_EQ(Find<QLineEdit>(untouched, "rowNameEdit")->text(), "Fila");
    EXPECT_EQ(fresh->headerData(2, Qt::Vertical).toString(), "Fila 3");
}

// A Williams plan drawn in English names its periods and subjects in
// English, as `design --williams --language en` does.
TEST_F(LanguageTest, AWilliamsPlanDrawnInEnglishNamesPeriodsAndSubjects)
{
    Choose("englishAction");
    EditorWindow* editor = NewEditor(4);
    dialogs.williamsAnswers = {WilliamsChoice{4, 1, 7}};
    dialogs.messageAnswers = {QMessageBox::No};
    WilliamsDesignAction(editor)->trigger();
    Settle();
    EXPECT_EQ(Find<QLineEdit>(editor, "rowNameEdit")->text(), "Period");
    EXPECT_EQ(Find<QLineEdit>(editor, "columnNameEdit")->text(), "Subject");
    const QAbstractItemModel* grid = ObservationsGrid(editor)->model();
    EXPECT_EQ(grid->headerData(0, Qt::Vertical).toString(), "Period 1");
    EXPECT_EQ(grid->headerData(3, Qt::Horizontal).toString(), "Subject 4");
}

} // namespace
} // namespace ls::app::testing
