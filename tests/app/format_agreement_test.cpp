// What an .asc table can hold is one rule: the editor and `convert` give
// the same answer for every long CSV the tests keep.

#include "app_test_support.h"

#include "../cli/cli_run.h"
#include "app/editor_window.h"
#include "core/files/long_csv.h"

#include <QFile>
#include <QMdiArea>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ls::app::testing {
namespace {

class FormatAgreementTest : public AppTest {};

TEST_F(FormatAgreementTest, EditorAndConvertWriteOrRefuseTheSameLongCsvsAsAsc)
{
    std::vector<std::string> files;
    for (const char* folder : {"long_csv", "fuzz"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(LATINSQUARE_TEST_DATA) + "/" + folder))
            if (entry.path().extension() == ".csv" && HasLongCsvHeader(ReadFile(QString::fromStdString(entry.path()))))
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    int written = 0;
    int refused = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Both write the same name in turn: the file's first line names it.
        const QString asc = Path("out.asc");
        QFile::remove(asc);
        const auto cli = cli::testing::RunCli({"convert", file, asc.toStdString()});
        const bool cliWrote = QFile::exists(asc);
        const std::string cliBytes = ReadFile(asc);
        QFile::remove(asc);

        const int before = static_cast<int>(WindowsOf<EditorWindow>().size());
        dialogs.openAnswers.push_back(QString::fromStdString(file));
        Named<QAction>("openAction")->trigger();
        const QList<EditorWindow*> editors = WindowsOf<EditorWindow>();
        EditorWindow* editor = static_cast<int>(editors.size()) > before ? editors.constLast() : nullptr;
        if (editor == nullptr || editor->FileName() != QString::fromStdString(file)) {
            // Not read: the tool refuses it too, for the same reason.
            EXPECT_EQ(cli.code, 3) << cli.err;
        } else {
            dialogs.messages.clear();
            const bool saved = editor->SaveTo(asc);
            EXPECT_EQ(saved, cli.code == 0) << cli.err;
            if (saved && cli.code == 0) {
                EXPECT_EQ(ReadFile(asc), cliBytes);
                ++written;
            } else if (!saved && cli.code != 0) {
                EXPECT_EQ(cli.code, 3);
                ASSERT_EQ(dialogs.messages.size(), 1u);
                EXPECT_TRUE(dialogs.messages[0].text.contains("CSV largo")) << dialogs.messages[0].text.toStdString();
                EXPECT_FALSE(QFile::exists(asc));
                EXPECT_FALSE(cliWrote);
                ++refused;
            }
        }
        mainWindow->DocumentArea()->closeAllSubWindows();
        Settle();
        dialogs.messages.clear();
    }
    // Both answers occur: complete cyclic squares are written, lost plots,
    // several squares, other layouts and named treatments refused.
    EXPECT_GT(written, 0);
    EXPECT_GE(refused, 4);
}

} // namespace
} // namespace ls::app::testing
