// Writes the program icon as PNG files for installation, at the sizes given on
// the command line (velbor-<size>.png).
//   velbor_artwork OUTPUT_FOLDER SIZE...
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/artwork.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: velbor_artwork OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size < 16 || size > 512) {
            std::fprintf(stderr, "velbor_artwork: bad icon size '%s'\n", argv[i]);
            return 2;
        }
        const QString file = QString("%1/velbor-%2.png").arg(folder).arg(size);
        if (!ui::ProgramIcon(size).save(file)) {
            std::fprintf(stderr, "velbor_artwork: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
