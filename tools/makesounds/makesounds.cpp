// Writes the program's sounds as 16-bit PCM mono WAV files into the folder given
// on the command line: beep.wav (a short beep when a card is typed in),
// sompedra.wav (a chime when a card misses only one number) and fimjogo.wav (a
// fanfare when a prize has its winner).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double start;      // seconds
    double length;     // seconds
    double frequency;  // Hz
    double volume;     // 0..1
    double decay;      // per second; 0 = flat with short fades
};

std::vector<double> render(const std::vector<Note> &notes)
{
    double end = 0;
    for (const Note &n : notes)
        end = std::max(end, n.start + n.length);
    std::vector<double> mix(static_cast<size_t>(end * kRate) + 1, 0.0);
    for (const Note &n : notes) {
        const size_t first = static_cast<size_t>(n.start * kRate);
        const size_t count = static_cast<size_t>(n.length * kRate);
        const double fade = 0.005 * kRate;   // 5 ms in and out: no clicks
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / kRate;
            double envelope = n.decay > 0 ? std::exp(-n.decay * t) : 1.0;
            envelope *= std::min(1.0, std::min(double(i) / fade, double(count - i) / fade));
            // A fundamental with two soft overtones.
            const double w = 2 * kPi * n.frequency * t;
            const double wave = std::sin(w) + 0.35 * std::sin(2 * w) + 0.15 * std::sin(3 * w);
            mix[first + i] += n.volume * envelope * wave / 1.5;
        }
    }
    return mix;
}

void put16(std::ofstream &out, uint16_t v)
{
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
}

void put32(std::ofstream &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

bool writeWav(const std::string &path, const std::vector<double> &samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);          // format chunk size
    put16(out, 1);           // PCM
    put16(out, 1);           // mono
    put32(out, kRate);
    put32(out, kRate * 2);   // bytes per second
    put16(out, 2);           // block align
    put16(out, 16);          // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (double s : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        put16(out, uint16_t(int16_t(std::lround(clipped * 32000))));
    }
    return bool(out);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    const std::vector<Note> beep = {{0.0, 0.12, 1046.5, 0.6, 0}};
    const std::vector<Note> chime = {
        {0.00, 0.9, 1318.5, 0.5, 4.0},   // E6
        {0.18, 1.1, 1046.5, 0.5, 3.5},   // C6
    };
    const std::vector<Note> fanfare = {
        {0.00, 0.16, 523.3, 0.45, 0},    // C5
        {0.18, 0.16, 659.3, 0.45, 0},    // E5
        {0.36, 0.16, 784.0, 0.45, 0},    // G5
        {0.54, 0.40, 1046.5, 0.45, 0},   // C6
        {0.98, 0.16, 784.0, 0.40, 0},    // G5
        {1.16, 1.10, 1046.5, 0.40, 1.5}, // C6, held
        {1.16, 1.10, 659.3, 0.25, 1.5},  // E5 under it
        {1.16, 1.10, 523.3, 0.25, 1.5},  // C5 under it
    };
    const bool ok = writeWav(dir + "/beep.wav", render(beep))
        && writeWav(dir + "/sompedra.wav", render(chime))
        && writeWav(dir + "/fimjogo.wav", render(fanfare));
    if (!ok) {
        std::fprintf(stderr, "cannot write the sounds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
