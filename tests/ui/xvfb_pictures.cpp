#include "tests/ui/xvfb_pictures.h"

#include <QProcess>

namespace xvfbtest {
namespace {

constexpr int PictureWidth = 224;
constexpr int PictureLeft = 32, PictureTop = 32, ClientHeight = 328;

}  // namespace

int RunProgram(const QString& program, const QStringList& arguments, const QString& configHome,
               const QProcessEnvironment& extra) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    env.remove("QT_QPA_PLATFORM");
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QImage RowsOfWindow(const QImage& window, int top, int bottom) {
    const int pictureTop = window.height() - ClientHeight + PictureTop;
    return window.copy(PictureLeft, pictureTop + top, PictureWidth, bottom - top)
        .convertToFormat(QImage::Format_RGB32);
}

QImage RowsOfPicture(const QImage& picture, int top, int bottom) {
    return picture.copy(0, top, PictureWidth, bottom - top).convertToFormat(QImage::Format_RGB32);
}

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            different += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    }
    return different;
}

}  // namespace xvfbtest
