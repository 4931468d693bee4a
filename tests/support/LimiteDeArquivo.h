#pragma once
// A full disk, as a test makes it: while a LimiteDeArquivo lives, files may not grow
// past a given size, so a write past it fails (the signal that would end the process
// is ignored). Unlike permission bits, this stops root too. The limit and the signal's
// handling come back in restaura() or, when a check failed before that, in the
// destructor. A limit of 0 bytes sets none (a table row without a full disk).
#include <csignal>
#include <sys/resource.h>

class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes)
        : m_sinal(bytes > 0 ? std::signal(SIGXFSZ, SIG_IGN) : SIG_ERR)
    {
        if (bytes == 0 || getrlimit(RLIMIT_FSIZE, &m_original) != 0)
            return;
        rlimit limite = m_original;
        limite.rlim_cur = bytes;
        m_baixado = setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteDeArquivo() { restaura(); }
    LimiteDeArquivo(const LimiteDeArquivo &) = delete;
    LimiteDeArquivo &operator=(const LimiteDeArquivo &) = delete;

    bool baixado() const { return m_baixado; }
    // Puts the limit back; false if that failed.
    bool restaura()
    {
        bool ok = true;
        if (m_baixado) {
            ok = setrlimit(RLIMIT_FSIZE, &m_original) == 0;
            m_baixado = false;
        }
        if (m_sinal != SIG_ERR) {
            std::signal(SIGXFSZ, m_sinal);
            m_sinal = SIG_ERR;
        }
        return ok;
    }

private:
    rlimit m_original{};
    bool m_baixado = false;
    void (*m_sinal)(int);
};
