// Feeds files to the dataset loader's fuzz entry point (fuzz_dataset.cpp) without
// libFuzzer, so the normal build compiles the entry point and CTest runs it over the
// seed files and the kept corpus:
//   fuzz_dataset_replay <file or folder>...
// A folder gives every regular file in it and below it, in name order. A fault in the
// loader aborts with the input's name printed before it; an argument that is missing,
// a folder without a file or an unreadable file fails with 1.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool replay(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_dataset_replay: cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    std::fflush(stderr);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_dataset_replay <file or folder>...\n");
        return 2;
    }
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        QStringList files;
        if (info.isDir()) {
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
            if (files.isEmpty()) {
                std::fprintf(stderr, "fuzz_dataset_replay: no file in %s\n", argv[i]);
                return 1;
            }
        } else if (info.isFile()) {
            files.append(arg);
        } else {
            std::fprintf(stderr, "fuzz_dataset_replay: %s is neither a file nor a folder\n", argv[i]);
            return 1;
        }
        for (const QString &file : files) {
            if (!replay(file))
                return 1;
            ++inputs;
        }
    }
    std::printf("fuzz_dataset_replay: %d inputs, each loaded or refused by name\n", inputs);
    return 0;
}
