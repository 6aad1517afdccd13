#include "app_test_support.h"

#include "app/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace ls::app::testing {
namespace {

// Answers the real file dialogs as they show, each with the next answer.
// A fixed delay per dialog could pass before a slow machine shows the
// first one, and two answers would then meet the same dialog: the timer
// keeps looking until every answer has found a dialog of its own.
class FileDialogAnswers {
public:
    using Answer = std::function<void(QFileDialog*)>;

    explicit FileDialogAnswers(std::initializer_list<Answer> answers) : answers_(answers)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerTheVisibleOnes(); });
        timer_.start(100);
    }
    ~FileDialogAnswers() { EXPECT_TRUE(answers_.empty()) << answers_.size() << " file dialogs never shown"; }

private:
    void AnswerTheVisibleOnes()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            if (answers_.empty()) {
                ADD_FAILURE() << "a file dialog more than foreseen";
                dialog->reject();
                continue;
            }
            const Answer answer = answers_.front();
            answers_.pop_front();
            answer(dialog);
        }
    }

    std::deque<Answer> answers_;
    QTimer timer_;
};

TEST(QtFilter, GivesEachDescriptionItsPatternsOnce)
{
    const struct {
        const char* filter;
        const char* shown;
    } cases[] = {
        {"ASCII|*.asc", "ASCII (*.asc)"},
        {"Mapa de Bits (BMP)|*.bmp", "Mapa de Bits (BMP) (*.bmp)"},
        {"Archivo de Texto (*.txt)|*.txt", "Archivo de Texto (*.txt)"},
        {"Tablas|*.asc;*.csv|Todos|*", "Tablas (*.asc *.csv);;Todos (*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.shown)) << c.filter;
}

class QtDialogsTest : public AppTest {};

// Qt's file dialog would ask in words of its own; the program asks once,
// in the words of every save that would replace a file.
TEST_F(QtDialogsTest, SavingOverAnExistingFileAsksTheProgramsOneQuestion)
{
    const QString existing = WriteFile("reporte.txt", "old");
    FileDialogOptions options;
    options.title = QStringLiteral("Exportar");
    options.fileName = existing;
    options.filter = QStringLiteral("Archivo de Texto (*.txt)|*.txt");
    options.confirmOverwrite = true;
    int shown = 0;
    const auto acceptTheDialog = [&](QFileDialog* dialog) {
        ++shown;
        static_cast<QDialog*>(dialog)->accept();
    };
    dialogs.messageAnswers = {QMessageBox::No, QMessageBox::Yes};
    const FileDialogAnswers answers{acceptTheDialog, acceptTheDialog};
    QtDialogs real;
    const std::optional<QString> chosen = real.SaveFileName(mainWindow.get(), options);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, existing);
    EXPECT_EQ(shown, 2) << "No goes back to the dialog";
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const auto& message : dialogs.messages) {
        EXPECT_EQ(message.caption, "Reemplazar archivo");
        EXPECT_EQ(message.text, "El archivo «reporte.txt» ya existe.\n¿Desea reemplazarlo?");
    }
}

// Whatever the system's language, the file list gives sizes, dates and
// folders in Spanish.
TEST_F(QtDialogsTest, FileDetailsAreInSpanish)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("datos")));
    WriteFile("tabla.asc", std::string(2048, 'x'));
    QFile file(Path("tabla.asc"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 1, 5), QTime(10, 20)), QFileDevice::FileModificationTime));
    file.close();

    QFileSystemModel files;
    FileDetails spanish;
    spanish.setSourceModel(&files);
    const QModelIndex root = files.setRootPath(folder.path());
    for (int k = 0; k < 500 && files.rowCount(root) < 2; ++k)
        QTest::qWait(10);
    const auto cell = [&](const QString& name, int column) {
        return spanish.mapFromSource(files.index(Path(name)).siblingAtColumn(column)).data().toString();
    };
    EXPECT_EQ(cell("tabla.asc", 1), "2,00 KiB");
    EXPECT_EQ(cell("tabla.asc", 3), "5/1/26 10:20");
    EXPECT_EQ(cell("datos", 2), "Carpeta");
    EXPECT_EQ(cell("datos", 1), "");
}

} // namespace
} // namespace ls::app::testing

namespace ls::app::testing {
namespace {

// What a person does in the real save dialog: picks a file type from the
// list and types a name.
FileDialogAnswers::Answer ChooseTypeAndName(int type, const QString& name)
{
    return [type, name](QFileDialog* dialog) {
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && type >= 0) {
            types->setCurrentIndex(type);
            emit types->activated(type);
        }
        if (!name.isNull())
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    };
}

TEST_F(QtDialogsTest, TheFileTypeChosenGivesAnUntypedNameItsExtensionAndIsReported)
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar como");
    options.fileName = Path("grafica.bmp");
    options.filter = QStringLiteral("Mapa de Bits (BMP)|*.bmp|Imagen PNG|*.png|Gráfico vectorial (SVG)|*.svg");
    options.defaultSuffix = QStringLiteral("bmp");
    options.confirmOverwrite = true;
    QtDialogs real;
    // The first save takes one dialog; "No" below shows the second twice.
    const FileDialogAnswers answers{ChooseTypeAndName(2, QStringLiteral("curva")), ChooseTypeAndName(2, QString()),
                                    ChooseTypeAndName(-1, QStringLiteral("curva"))};

    const std::optional<SaveChoice> svg = real.SaveFile(mainWindow.get(), options);
    ASSERT_TRUE(svg.has_value());
    EXPECT_EQ(svg->fileName, Path("curva.svg"));
    EXPECT_EQ(svg->filterIndex, 2);

    // "No" to replacing an existing file goes back to the dialog with the
    // same type chosen.
    WriteFile("curva.svg", "old");
    options.fileName = Path("curva.svg");
    dialogs.messageAnswers = {QMessageBox::No, QMessageBox::Yes};
    const std::optional<SaveChoice> again = real.SaveFile(mainWindow.get(), options);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->fileName, Path("curva.svg"));
    EXPECT_EQ(again->filterIndex, 2);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    dialogs.ExpectAllAnswered();
}

} // namespace
} // namespace ls::app::testing
