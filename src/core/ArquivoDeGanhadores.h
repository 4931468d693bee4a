#pragma once
// The winners files, one per prize ("ganha3.cds"), and the one newest copy of each
// prize's winners that the run has seen: what the draw's check built after a ball, or
// what the report window wrote or kept (the details typed for the winners). The draw
// and the report window both show that copy and hand their changes to it; an older
// copy never takes its place.
//
// A copy reaches its file only here, and only when the file does not hold it already.
// What stands at the file's name that is not a winners file of ours and holds
// something (a damaged file, a data file of other fields) is set aside under a name
// of its own first, and said so; a link, a pipe or a folder is never written through.
// A write the disk refuses leaves the copy kept, shown all the same, and tried again
// at every later chance (a check, a prize selection, an act of the report window, the
// report, the exit). A file deleted while the program runs is written again from the
// copy; a winners file put at the name by someone else is newer than a copy already
// in its file, and becomes the copy.
//
// The data module owns the one instance, on its TableGanha, which holds the copy of
// the prize the draw shows; the draw's logic builds the records (draw/logic/Ganhadores.h).
#include "core/ArquivosDeDados.h"
#include "core/DetalhesDosGanhadores.h"
#include "core/GravacaoAdiada.h"
#include "platform/DataSetFile.h"
#include "platform/RegularFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <span>

namespace kvr {
class ClientDataSet;
}

namespace ganhadores {

// The details an old winners file holds. Its fields are found by name without regard
// to case, wherever they stand (a file from elsewhere); a value of another type is
// taken as its text. A record without any detail is left out; a file without
// `Numero` holds none.
DetalhesGuardados detalhesGuardados(const kvr::PackedTable &antigo);

// What stands at a prize's winners file.
struct ArquivoAnterior {
    enum class Estado {
        Ausente,      // no file
        Lido,         // read: `detalhes` holds what it kept
        Danificado,   // it does not load: to be set aside, never written over
        Recusado,     // not a file of its own (a link, a pipe, a folder): neither read, moved nor written
    };
    Estado estado = Estado::Ausente;
    DetalhesGuardados detalhes;
    int registros = 0;          // Lido: its records
    bool doLeiaute = false;     // Lido: its fields are the winners file's own (arquivos::Ganha)
    // Lido, in the winners file's own fields: the file as read.
    std::optional<kvr::PackedTable> conteudo;
    QString motivo;      // Danificado, Recusado: why, naming the file
    kvr::FailureKind tipo = kvr::FailureKind::Other;   // Danificado, Recusado: its kind

    // A file that holds something and is not a winners file of ours: it is set aside
    // before anything takes its name.
    bool alheio() const { return estado == Estado::Danificado || (estado == Estado::Lido && !doLeiaute && registros > 0); }
};
ArquivoAnterior leArquivoAnterior(const QString &caminho);

// Hands each winner's record, as its texts by field position (arquivos::Ganha), to
// `guarda`, the details typed for the winners given (by card text); returns the
// details the records carry.
using Guarda = std::function<void(std::span<const QStringView>)>;
using Preenche = std::function<DetalhesGuardados(const DetalhesGuardados &detalhes, const Guarda &guarda)>;

} // namespace ganhadores

class ArquivosDeGanhadores {
public:
    // Works on `tabela`, the data module's TableGanha: it holds the copy of the prize
    // the draw shows, and only this unit writes it.
    explicit ArquivosDeGanhadores(kvr::ClientDataSet *tabela);
    // Closes the table without writing: ultimaTentativa() is the last write.
    ~ArquivosDeGanhadores();
    ArquivosDeGanhadores(const ArquivosDeGanhadores &) = delete;
    ArquivosDeGanhadores &operator=(const ArquivosDeGanhadores &) = delete;

    // A winner check's winners of `premio`, the new copy of its winners. The table is
    // built anew (room made for `quantos`) and filled by `preenche` with the details
    // of the copy it replaces (or of the file, when nothing of the prize is held or a
    // winners file was put there since), then written once, unless the file holds
    // these very records already. The other copies not yet in their files are tried
    // first. A won prize (`ganho`: it had winners before this check) whose file is
    // gone, with nothing of it held, has its winners built again and the act told
    // that their typed details could not be recovered. What `preenche` throws reaches
    // the caller: nothing is written, the table stays closed, and the copy it was to
    // replace stays.
    void reescreve(int premio, int quantos, const ganhadores::Preenche &preenche, AtoDoOperador &ato,
                   bool ganho = false);
    // The draw lets go of the prize it showed: the table closes, its copy stays held
    // (and, when not in its file yet, kept for the next chance).
    void fecha();
    // Every copy that its file does not hold is written: those not written yet, and
    // those whose file is gone or was replaced by something not ours (set aside first
    // when it holds something). A copy that still cannot be written stays kept and
    // is noted in the act; an empty file where there is none loses nothing and is
    // not noted (it is made at a later chance).
    void gravaPendentes(AtoDoOperador &ato);
    // The same for the report and the exit, which tell it their own way: the refusals,
    // each with what it keeps; and in `avisos`, the files set aside.
    RecusasDeGravacao gravaPendentes(QStringList &avisos);
    // True while some copy (or an empty file to be made) waits for a write.
    bool haPendentes() const;
    // The full reset deletes the files of prizes 1 to `ultimoPremio`: their copies go
    // with them; a later prize's copy stays.
    void descartaAte(int ultimoPremio);
    // The last chance at the end of the run: writes what it can, logs what it cannot,
    // and leaves the table closed without writing.
    void ultimaTentativa();

    // The report window's winners of `premio`, as its own table holds them (the
    // details typed into it included): the new copy of the prize's winners, in the
    // place of whatever was held (the draw's table lets go of it). The other copies
    // get their chance first. It is written unless the file holds these very records
    // (in the winners file's own fields); when the write is refused it is kept, for a
    // later chance, and noted in the act as kept, as "os dados digitados do ganhador
    // do Xo. prêmio". True when the file holds them.
    bool gravaDoRelatorio(int premio, const kvr::DataSetTable &tabela, AtoDoOperador &ato);
    // The newest winners of `premio`, in the winners file's own fields: the copy held
    // (unless a winners file was put at its name since, which is newer), else the
    // file as it is read (a winners file of ours is then held). None when nothing is
    // held and there is no file. A file that cannot be read (damaged, a link, a pipe,
    // a folder) throws kvr::Error naming it, and is left as it is.
    std::optional<kvr::DataSetTable> ganhadoresDe(int premio);

private:
    // One prize's newest winners, and how they stand with their file.
    struct Copia {
        int premio = 0;
        kvr::PackedTable tabela;   // the records (for the draw's prize: in the table)
        QString oQue;              // what of the operator's it holds, as a box names it
        bool doRelatorio = false;  // the report window's: the details typed are what is new in it
        bool pendente = false;     // its file does not hold it yet
        std::optional<kvr::FileVersion> versao;   // not pending: the file that holds it
    };
    // What an act has to tell of the winners files.
    struct Relato {
        RecusasDeGravacao recusas;
        QStringList avisos;
    };

    // The table's copy goes among the others; the table closes without writing.
    void recolheTabela();
    // Takes the copy held for `caminho` out of the unit (the table lets go of it).
    std::optional<Copia> tomaCopia(const QString &caminho);
    void gravaPendentes(Relato &relato);
    // True while the copy's file holds it: not pending, and the very file written or
    // read with it, or a winners file of ours put there since (newer: it becomes the
    // copy). Otherwise what stands there goes into `lugar` when it had to be read.
    static bool noArquivo(const QString &caminho, Copia &copia, std::optional<ganhadores::ArquivoAnterior> &lugar);
    // Writes the copy when its file does not hold it (gone, replaced, never written).
    void acerta(const QString &caminho, Copia &copia, Relato &relato);
    // Writes the copy to `caminho` (what stands there, when known, in `lugar`): kept
    // and noted when it cannot be.
    void grava(const QString &caminho, Copia &copia, std::optional<ganhadores::ArquivoAnterior> lugar, Relato &relato);
    // Makes room at `caminho` for a write: what stands there that holds something and
    // is not a winners file of ours is set aside, told in `relato`. False when it could
    // not be (then it stays, nothing is written over it, and `oQue` is noted as kept).
    static bool abreLugar(const QString &caminho, const ganhadores::ArquivoAnterior &lugar, const QString &oQue,
                          Relato &relato);
    void conta(const Relato &relato, AtoDoOperador &ato) const;

    kvr::ClientDataSet *m_tabela;
    // The copy the table holds while it is open: all but its records (those are the
    // table's), with its file's path.
    Copia m_daTabela;
    QString m_caminhoDaTabela;
    std::map<QString, Copia> m_copias;   // by path: the copies of the other prizes
};
