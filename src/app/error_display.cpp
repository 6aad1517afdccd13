/*
 * Turns exceptions into Spanish message boxes. Guarded runs a command and catches what escapes it:
 * a std::exception goes through ShowError to ErrorText, which for an IoError joins the operation,
 * the path and the errno's reason, while anything else gets a fixed text. Application::notify
 * delivers events through the same Guarded, so both routes end in the same kind of box.
 */
#include "app/error_display.h"

#include "app/dialogs.h"
#include "core/files/io_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace ls::app {

QString SystemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("Permiso denegado");
    case ENOENT: return QStringLiteral("No existe el archivo o el directorio");
    case EROFS: return QStringLiteral("Sistema de archivos de sólo lectura");
    case ENOSPC: return QStringLiteral("No queda espacio en el dispositivo");
    case EISDIR: return QStringLiteral("Es un directorio");
    case ENOTDIR: return QStringLiteral("No es un directorio");
    case EEXIST: return QStringLiteral("El archivo ya existe");
    case EMFILE:
    case ENFILE: return QStringLiteral("Demasiados archivos abiertos");
    case ENAMETOOLONG: return QStringLiteral("Nombre de archivo demasiado largo");
    case EIO: return QStringLiteral("Error de entrada/salida");
    case EFBIG: return QStringLiteral("Archivo demasiado grande");
    case ELOOP: return QStringLiteral("Demasiados niveles de enlaces simbólicos");
    case ENXIO: return QStringLiteral("No existe el dispositivo o la dirección");
#if defined(EDQUOT)
    // Not every platform defines this errno, so the case is compiled only where it exists.
    case EDQUOT: return QStringLiteral("Cuota de disco excedida");
#endif
    // The C library's own wording comes in the locale's 8-bit encoding, not necessarily UTF-8.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {
QString OperationText(IoError::Operation operation)
{
    switch (operation) {
    case IoError::Operation::Open: return QStringLiteral("No se puede abrir el archivo");
    case IoError::Operation::Create: return QStringLiteral("No se puede crear el archivo");
    case IoError::Operation::Read: return QStringLiteral("No se puede leer el archivo");
    case IoError::Operation::Write: return QStringLiteral("No se puede escribir el archivo");
    case IoError::Operation::Rename: return QStringLiteral("No se puede reemplazar el archivo");
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new Operation lacks its case.
    return QStringLiteral("No se puede usar el archivo");
}
} // namespace

QString ErrorText(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so the checks can follow one another.
    if (const auto* io = dynamic_cast<const IoError*>(&error)) {
        return OperationText(io->operation()) + QStringLiteral(" «") + QFile::decodeName(io->path().c_str()) +
               QStringLiteral("»: ") + SystemReason(io->error());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("No queda memoria suficiente para esta operación.");
    return QString::fromUtf8(error.what());
}

void ShowError(QWidget* parent, const std::exception& error)
{
    CurrentDialogs().Message(parent, QMessageBox::Critical, QApplication::applicationName(), ErrorText(error),
                             QMessageBox::Ok);
}

bool Guarded(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        ShowError(parent, error);
    } catch (...) {
        CurrentDialogs().Message(parent, QMessageBox::Critical, QApplication::applicationName(),
                                 QStringLiteral("Error desconocido."), QMessageBox::Ok);
    }
    return false;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays false when the handler throws, so the event then counts as not handled. Guarded's own
    // result tells only whether the call finished, hence the captured variable for the receiver's
    // answer.
    bool handled = false;
    Guarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace ls::app
