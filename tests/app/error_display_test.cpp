/*
 * Checks how failures become Spanish text for the user, and how a command that throws is reported
 * in place of ending the program. ErrorText is compared word for word for each file operation
 * paired with a system error. Guarded then runs one command that returns and one that throws, with
 * scripted dialogs recording the message.
 */
#include "app_test_support.h"

#include "app/error_display.h"
#include "core/files/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ls::app {
namespace {

TEST(ErrorDisplay, WordsTheSystemReasonInSpanish)
{
    struct Case {
        IoError::Operation operation;
        int error;
        const char* text;
    };
    // EACCES and EPERM share one wording, so both codes end in "Permiso denegado". The verb
    // follows the operation: Rename reads "reemplazar".
    const Case cases[] = {
        {IoError::Operation::Create, EACCES, "No se puede crear el archivo «/d/x.asc»: Permiso denegado"},
        {IoError::Operation::Open, ENOENT, "No se puede abrir el archivo «/d/x.asc»: No existe el archivo o el directorio"},
        {IoError::Operation::Write, ENOSPC, "No se puede escribir el archivo «/d/x.asc»: No queda espacio en el dispositivo"},
        {IoError::Operation::Rename, EROFS, "No se puede reemplazar el archivo «/d/x.asc»: Sistema de archivos de sólo lectura"},
        {IoError::Operation::Read, EISDIR, "No se puede leer el archivo «/d/x.asc»: Es un directorio"},
        {IoError::Operation::Create, EPERM, "No se puede crear el archivo «/d/x.asc»: Permiso denegado"},
        {IoError::Operation::Create, ENOTDIR, "No se puede crear el archivo «/d/x.asc»: No es un directorio"},
        {IoError::Operation::Create, EEXIST, "No se puede crear el archivo «/d/x.asc»: El archivo ya existe"},
        {IoError::Operation::Write, EFBIG, "No se puede escribir el archivo «/d/x.asc»: Archivo demasiado grande"},
        {IoError::Operation::Create, ELOOP,
         "No se puede crear el archivo «/d/x.asc»: Demasiados niveles de enlaces simbólicos"},
        {IoError::Operation::Create, ENXIO, "No se puede crear el archivo «/d/x.asc»: No existe el dispositivo o la dirección"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorText(IoError(c.operation, "/d/x.asc", c.error)).toStdString(), c.text);

    // Reasons without a wording of their own fall back to the system's.
    EXPECT_EQ(SystemReason(EXDEV), QString::fromLocal8Bit(std::strerror(EXDEV)));
    // An exception that is no IoError shows its own what() text unchanged.
    EXPECT_EQ(ErrorText(std::runtime_error("otra cosa")), "otra cosa");
}

TEST(ErrorDisplay, GuardedShowsWhatEscapesACommandAndGoesOn)
{
    testing::ScriptedDialogs dialogs;
    SetDialogs(&dialogs);
    int runs = 0;
    // The result tells the caller whether the command ran to its end: true here, false for the one
    // below, which throws.
    EXPECT_TRUE(Guarded(nullptr, [&] { ++runs; }));
    EXPECT_FALSE(Guarded(nullptr, [&] {
        ++runs;
        throw IoError(IoError::Operation::Create, "/d/r.txt", EACCES);
    }));
    // The scripted dialogs live on this stack frame, so the global pointer is cleared before they
    // go.
    SetDialogs(nullptr);
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.messages[0].text, "No se puede crear el archivo «/d/r.txt»: Permiso denegado");
}

} // namespace
} // namespace ls::app
