/*
 * Builds a fixed-size dialog whose children are placed by pixel coordinates, with no layout to
 * move them when a text grows. The constructor only fills the window; ShowCentred places and shows
 * it, and the button merely hides it, so the same object serves the next call.
 */
#include "app/about_box.h"

#include "app/pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace ls::app {

namespace {
QLabel* Line(QWidget* parent, const QString& text, int y, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // Starts clear of the picture, whose right edge is at 8 + 217 = 225, and ends at 550, 8 pixels
    // inside the window's 558.
    label->setGeometry(240, y, 310, 18);
    return label;
}
} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(tr("Acerca de"));
    setFixedSize(558, 208);
    setModal(false);

    auto* picture = new QLabel(this);
    picture->setGeometry(8, 8, 217, 161);
    picture->setPixmap(LatinSquarePicture(217, 161));
    picture->setAccessibleName(tr("Cuadrado latino"));

    Line(this, QStringLiteral("latinsquare"), 8, true);
    // One sentence, wrapped by the label itself at even line spacing.
    QLabel* summary = Line(this,
                           tr("Banco de trabajo para experimentos en cuadrados latinos: edición de datos, "
                                          "análisis clásico, pruebas de rangos y de secuencias, distribuciones "
                                          "exactas y potencia de las pruebas."),
                           32);
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Replaces the 18-pixel height set by Line: 32 + 94 = 126 ends just above the licence at 128.
    summary->setGeometry(240, 32, 310, 94);
    summary->setObjectName(QStringLiteral("summary"));
    // The licence of the whole program, which links R's mathematics library
    // (GPL 2 or later) and Qt Charts (GPL 3).
    QLabel* licence = Line(this, tr("Software libre: GNU GPL, versión 3 o posterior."), 128);
    licence->setObjectName(QStringLiteral("licence"));
    auto* notice = new QLabel(tr("Versión 0.1.0, hecha con Qt 6."), this);
    notice->setGeometry(310, 150, 240, 18);
    notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ok_ = new QPushButton(tr("Aceptar"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setGeometry(224, 176, 75, 25);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::hide);
}

void AboutBox::ShowCentred()
{
    // A box already on show stays where the user moved it; with no primary screen it is shown
    // without being moved.
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    // show() changes nothing for a box already visible, so these two bring it forward and ask for
    // the keyboard focus.
    raise();
    activateWindow();
}

} // namespace ls::app
