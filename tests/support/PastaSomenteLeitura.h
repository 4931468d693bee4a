#pragma once
// A folder in which this process may not make, remove or rename an entry (mode 0555),
// as a test makes it. The tests may run as root, whom the mode does not stop: the
// calling thread then gives up, while the object lives, the capability that passes
// over it (CAP_DAC_OVERRIDE) from its effective set. feita() is false when a new file
// can still be made there (a test skips then, saying so). The mode and the capability
// come back in restaura() or in the destructor.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class PastaSomenteLeitura {
public:
    explicit PastaSomenteLeitura(const QString &pasta)
        : m_pasta(QFile::encodeName(pasta))
    {
        struct stat info {};
        if (::stat(m_pasta.constData(), &info) != 0)
            return;
        m_modo = info.st_mode & 07777;
        if (::chmod(m_pasta.constData(), 0555) != 0)
            return;
        m_mudado = true;
        if (::geteuid() == 0 && ::syscall(SYS_capget, &m_cabecalho, m_capacidades) == 0) {
            __user_cap_data_struct sem[2] = {m_capacidades[0], m_capacidades[1]};
            sem[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            m_semCapacidade = ::syscall(SYS_capset, &m_cabecalho, sem) == 0;
        }
        const QByteArray prova = m_pasta + "/.prova-somente-leitura";
        const int fd = ::open(prova.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(prova.constData());
        } else {
            m_feita = true;
        }
    }
    ~PastaSomenteLeitura() { restaura(); }
    PastaSomenteLeitura(const PastaSomenteLeitura &) = delete;
    PastaSomenteLeitura &operator=(const PastaSomenteLeitura &) = delete;

    bool feita() const { return m_feita; }
    // Puts the capability and the mode back; false if that failed.
    bool restaura()
    {
        bool ok = true;
        if (m_semCapacidade) {
            ok = ::syscall(SYS_capset, &m_cabecalho, m_capacidades) == 0;
            m_semCapacidade = false;
        }
        if (m_mudado) {
            ok = ::chmod(m_pasta.constData(), m_modo) == 0 && ok;
            m_mudado = false;
        }
        m_feita = false;
        return ok;
    }

private:
    QByteArray m_pasta;
    mode_t m_modo = 0;
    bool m_mudado = false;
    bool m_feita = false;
    bool m_semCapacidade = false;
    __user_cap_header_struct m_cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_capacidades[2]{};
};
