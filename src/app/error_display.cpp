/*
 * Turns exceptions into translated message boxes so that a failed command does not end the
 * program. Guarded runs a command and hands a std::exception that escapes it to ShowError, which
 * takes its words from ErrorText. For an IoError those words join the failed operation, the path
 * and the reason for its errno value. Application::notify sends event delivery through the same
 * Guarded.
 */
#include "app/error_display.h"

#include "app/dialogs.h"
#include "core/files/io_error.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct ErrorDisplayTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::ErrorDisplay)
};

QString SystemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return ErrorDisplayTexts::tr("Permiso denegado");
    case ENOENT: return ErrorDisplayTexts::tr("No existe el archivo o el directorio");
    case EROFS: return ErrorDisplayTexts::tr("Sistema de archivos de sólo lectura");
    case ENOSPC: return ErrorDisplayTexts::tr("No queda espacio en el dispositivo");
    case EISDIR: return ErrorDisplayTexts::tr("Es un directorio");
    case ENOTDIR: return ErrorDisplayTexts::tr("No es un directorio");
    case EEXIST: return ErrorDisplayTexts::tr("El archivo ya existe");
    case EMFILE:
    case ENFILE: return ErrorDisplayTexts::tr("Demasiados archivos abiertos");
    case ENAMETOOLONG: return ErrorDisplayTexts::tr("Nombre de archivo demasiado largo");
    case EIO: return ErrorDisplayTexts::tr("Error de entrada/salida");
    case EFBIG: return ErrorDisplayTexts::tr("Archivo demasiado grande");
    case ELOOP: return ErrorDisplayTexts::tr("Demasiados niveles de enlaces simbólicos");
    case ENXIO: return ErrorDisplayTexts::tr("No existe el dispositivo o la dirección");
#if defined(EDQUOT)
    // EDQUOT is not defined on every platform; where it is missing, the value takes the default
    // branch.
    case EDQUOT: return ErrorDisplayTexts::tr("Cuota de disco excedida");
#endif
    // The C library words the remaining values in the local 8-bit encoding, outside the
    // translation file.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {
QString OperationText(IoError::Operation operation)
{
    switch (operation) {
    case IoError::Operation::Open: return ErrorDisplayTexts::tr("No se puede abrir el archivo");
    case IoError::Operation::Create: return ErrorDisplayTexts::tr("No se puede crear el archivo");
    case IoError::Operation::Read: return ErrorDisplayTexts::tr("No se puede leer el archivo");
    case IoError::Operation::Write: return ErrorDisplayTexts::tr("No se puede escribir el archivo");
    case IoError::Operation::Rename: return ErrorDisplayTexts::tr("No se puede reemplazar el archivo");
    }
    // Reached only by a value outside the enumerators above. With no default label, compilers can
    // warn when a new enumerator has no text.
    return ErrorDisplayTexts::tr("No se puede usar el archivo");
}
} // namespace

QString ErrorText(const std::exception& error)
{
    // The specific types are tried before what() is used. The path goes through decodeName because
    // it holds file name bytes, while what() below is read as UTF-8.
    if (const auto* io = dynamic_cast<const IoError*>(&error)) {
        return OperationText(io->operation()) + QStringLiteral(" «") + QFile::decodeName(io->path().c_str()) +
               QStringLiteral("»: ") + SystemReason(io->error());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return ErrorDisplayTexts::tr("No queda memoria suficiente para esta operación.");
    return QString::fromUtf8(error.what());
}

void ShowError(QWidget* parent, const std::exception& error)
{
    CurrentDialogs().Message(parent, QMessageBox::Critical, QApplication::applicationName(), ErrorText(error),
                             QMessageBox::Ok);
}

bool Guarded(QWidget* parent, const std::function<void()>& command)
{
    // True is returned only when the command comes back normally; both handlers fall through to
    // false once their message has been shown. The last one takes thrown values that are not a
    // std::exception and so carry no text.
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        ShowError(parent, error);
    } catch (...) {
        CurrentDialogs().Message(parent, QMessageBox::Critical, QApplication::applicationName(),
                                 ErrorDisplayTexts::tr("Error desconocido."), QMessageBox::Ok);
    }
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // When the handler throws, the assignment does not happen and `handled` stays false, so the
    // event is reported as not handled.
    Guarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace ls::app
