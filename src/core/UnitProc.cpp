/*
 * Small shared helpers: trimming of blanks and control characters, a modulus-11 check digit
 * computed either from a digit text or straight from an int through one weighted-sum class, a
 * timed wait that keeps running the caller's events, zero-padded number texts, and a barcode drawn
 * pixel by pixel into an image.
 */
#include "core/UnitProc.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <array>
#include <cstring>
#include <vector>

QString AparaBrancos(const QString &texto)
{
    qsizetype begin = 0;
    qsizetype end = texto.size();
    // The begin < end guard makes an all-blank text come out empty instead of reading past its
    // end.
    while (begin < end && texto.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && texto.at(end - 1).unicode() <= 32)
        --end;
    return texto.mid(begin, end - begin);
}

namespace {

// The modulus-11 sum of a number's digits, fed from the last digit to the first with
// the weights 2 to 9, cycling; 10 and 11 give the digit 0.
class SomaModulo11 {
public:
    void soma(int algarismo)
    {
        m_soma += algarismo * m_peso;
        // After weight 9 the cycle restarts at 2, so the ninth digit from the right weighs 2
        // again.
        m_peso = m_peso == 9 ? 2 : m_peso + 1;
    }
    int digito() const
    {
        // Example: the digits of "12", fed right to left, give 2×2 + 1×3 = 7, so r = 4; a sum of
        // 11 gives r = 11 and a sum of 12 gives r = 10, both read as 0.
        const int r = 11 - m_soma % 11;
        return r >= 10 ? 0 : r;
    }

private:
    int m_soma = 0;
    int m_peso = 2;
};

} // namespace

QString CalculaDigito(const QString &texto)
{
    const QString numero = AparaBrancos(texto);
    SomaModulo11 soma;
    // Walking backwards gives the rightmost digit weight 2; a text left empty by the trim adds
    // nothing and yields "0".
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const QChar ch = numero.at(i);
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            throw kvr::ConversionError(QString(ch));
        soma.soma(ch.unicode() - '0');
    }
    return QString::number(soma.digito());
}

int digitoDaCartela(int numero)
{
    SomaModulo11 soma;
    // A do-while, so 0 still feeds one digit and matches the result for the text "0".
    do {
        soma.soma(numero % 10);
        numero /= 10;
    } while (numero > 0);
    return soma.digito();
}

void Aguarda(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // What is left is recomputed from the one clock started above, so a pass cut short only waits
    // for the rest, never for the whole ms again.
    for (qint64 remaining = ms; remaining > 0; remaining = ms - elapsed.elapsed()) {
        QEventLoop loop;
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(remaining));
        if (loop.exec() != 0) {
            // The application is ending: event loops refuse to run, yet the pause
            // still lasts its time. Keep delivering what is already waiting.
            timer.stop();
            QCoreApplication::processEvents();
            // At most 10 ms per pass keeps this path from spinning the processor while still
            // ending close to the requested time.
            QThread::msleep(qMin<qint64>(remaining, 10));
        }
    }
}

QString NumeroSeisDigitos(int numero)
{
    // Widening to qint64 keeps the addition from overflowing int; 42 becomes "1000042", and
    // dropping the leading "1" leaves "000042".
    return QString::number(qint64(numero) + 1000000).mid(1);
}

QString NumeroCincoDigitos(int numero)
{
    return QString::number(qint64(numero) + 100000).mid(1);
}

namespace {

// Narrow ('0') and wide ('1') elements of each digit.
constexpr std::array<const char *, 10> kPadroes = {
    "00110", "10001", "01001", "11000", "00101",
    "10100", "01100", "00011", "10010", "01010",
};

constexpr int kAltura = 50;

} // namespace

QImage GeraCodigoBarras(const QString &digitos)
{
    QByteArray padrao;
    padrao.reserve((digitos.size() + 1) * 5);
    // Digits are encoded in pairs, so an odd count gets the pattern of 0 in front.
    if (digitos.size() % 2 != 0)
        padrao.append(kPadroes[0]);
    for (const QChar ch : digitos) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return {};
        padrao.append(kPadroes[ch.unicode() - '0']);
    }

    QByteArray elementos("0000");
    for (qsizetype par = 0; par + 10 <= padrao.size(); par += 10) {
        for (int k = 0; k < 5; ++k) {
            elementos.append(padrao.at(par + k));       // bar: first digit of the pair
            elementos.append(padrao.at(par + 5 + k));   // space: second digit
        }
    }
    elementos.append("100");

    // One row of the picture: true for a black column.
    std::vector<bool> preto;
    preto.reserve(elementos.size() * 3);
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        // Elements alternate bar and space from the start pattern on, so even indexes are black.
        // Example "12": start 4 pixels, the pair 18 (each digit has two wide and three narrow
        // elements), stop 5, for 27 columns.
        const bool barra = i % 2 == 0;
        const int largura = elementos.at(i) == '1' ? 3 : 1;
        preto.insert(preto.end(), largura, barra);
    }

    QImage imagem(int(preto.size()), kAltura, QImage::Format_RGB32);
    // Format_RGB32 stores one QRgb per pixel, so only the first row is painted and the other rows
    // are byte copies of it.
    auto *linha0 = reinterpret_cast<QRgb *>(imagem.scanLine(0));
    for (size_t x = 0; x < preto.size(); ++x)
        linha0[x] = preto[x] ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    const size_t bytes = preto.size() * sizeof(QRgb);
    for (int y = 1; y < kAltura; ++y)
        std::memcpy(imagem.scanLine(y), linha0, bytes);
    return imagem;
}
