#pragma once
// The winners files, one per prize ("ganha3.cds"), and the one newest copy of each
// prize's winners that the run has seen: what the draw's check built after a ball, or
// what the report window wrote or kept (the details typed for the winners). The draw
// and the report window both show that copy and hand their changes to it; an older
// copy never takes its place.
//
// A copy reaches its file only here, and only when the file does not hold it already.
// Whatever stands at the file's name is looked at first, whenever it was put there
// (before the start or during the run) and whatever the act (a check, the report
// window, the report, the exit): a damaged file, a data file of other fields that holds
// records, or a winners file put there while a copy waits to be written (one the
// program did not write or read there itself) is set aside under a name of its own,
// and said so; a link, a pipe or a folder is never written through. A write the disk
// refuses leaves the copy kept, shown all the same, and tried again at every later
// chance. A file deleted while the program runs is written again from the copy; a
// winners file put at the name while nothing waits is newer than the copy, and
// becomes the copy. A record that names no card is never shown, printed or written
// as a winner.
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
#include <set>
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
    // Lido: a winners file, of its own fields or from elsewhere: every field of it is a
    // field of the winners file, found by name without regard to case, `Numero` among
    // them (fewer fields, or in another order).
    bool deGanhadores = false;
    // Lido, a winners file: the file as read, in its own fields.
    std::optional<kvr::PackedTable> conteudo;
    std::optional<kvr::FileVersion> versao;   // Lido: the version read
    // Danificado, Recusado: why, naming the file. Lido, not a winners file: its fields.
    QString motivo;

    // A file that holds something and is not a winners file of ours: it is set aside
    // before anything takes its name.
    bool alheio() const { return estado == Estado::Danificado || (estado == Estado::Lido && !doLeiaute && registros > 0); }
    // A file the program may write its winners over: one of its own, or one that holds
    // nothing.
    bool nosso() const { return estado == Estado::Lido && (doLeiaute || registros == 0); }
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
    // gone or set aside, with nothing of it held, has its winners built again and the
    // act told that their typed details could not be recovered. What `preenche` throws
    // reaches the caller: nothing is written, the table stays closed, and the copy it
    // was to replace stays.
    void reescreve(int premio, int quantos, const ganhadores::Preenche &preenche, AtoDoOperador &ato,
                   bool ganho = false);
    // The draw lets go of the prize it showed: the table closes, its copy stays held
    // (and, when not in its file yet, kept for the next chance).
    void fecha();
    // Every copy that its file does not hold is written: those not written yet, and
    // those whose file is gone or was replaced by something not ours (set aside first
    // when it holds something). A copy that still cannot be written stays kept and
    // is noted in the act; an empty file that cannot be made loses nothing: a missing
    // one is not noted (it is made at a later chance), a link, pipe or folder in its
    // place is noted once, and again once there are winners to keep.
    void gravaPendentes(AtoDoOperador &ato);
    // The same for the report and the exit, which tell it their own way: the refusals,
    // each with what it keeps; and in `avisos`, the files set aside.
    RecusasDeGravacao gravaPendentes(QStringList &avisos);
    // The full reset deletes the files of prizes 1 to `ultimoPremio`: their copies go
    // with them; a later prize's copy stays.
    void descartaAte(int ultimoPremio);
    // The last chance at the end of the run: writes what it can, logs what it cannot,
    // and leaves the table closed without writing.
    void ultimaTentativa();

    // The report window's winners of `premio`, as its own table holds them (the
    // details typed into it included; a record without a card is left out): the new
    // copy of the prize's winners, in the place of whatever was held (the draw's table
    // lets go of it). The other copies get their chance first. It is written unless
    // the file holds these very records (in the winners file's own fields). A file put
    // at the name since ganhadoresDe() gave the window these winners (or since the
    // window's last write) is set aside first, whatever it is, and told. When the
    // write is refused the copy is kept, for a later chance, and noted in the act as
    // kept: as "os dados digitados do ganhador do Xo. prêmio" while the file holds the
    // winners themselves, else as "N ganhadores do Xo. prêmio e os dados digitados
    // deles". True when the file holds them.
    bool gravaDoRelatorio(int premio, const kvr::DataSetTable &tabela, AtoDoOperador &ato);
    // The newest winners of `premio`, in the winners file's own fields, without the
    // records that name no card: the copy held (unless a winners file was put at its
    // name since, while nothing of it waited: that one is newer), else the file as it is
    // read (a winners file of ours is then held; one from elsewhere is shown as it is,
    // its fields found by name). None when nothing is held and there is no winners
    // file: a damaged file, or a data file of other fields that holds records, is set
    // aside under a name of its own and told in the act. A link, a pipe or a folder at
    // the name, or a file that could not be set aside, throws kvr::Error naming it, and
    // is left as it is.
    std::optional<kvr::DataSetTable> ganhadoresDe(int premio, AtoDoOperador &ato);

private:
    // One prize's newest winners, and how they stand with their file.
    struct Copia {
        int premio = 0;
        kvr::PackedTable tabela;   // the records (for the draw's prize: in the table)
        // Where its records came from: a check, a file read, or the report window's
        // copy of what it was given (which keeps the number of what it was given).
        quint64 origem = 0;
        bool doRelatorio = false;  // the report window's: the details typed are what is new in it
        bool pendente = false;     // its file does not hold it yet
        // The file at its name that the program last wrote, or read as a winners file
        // of its own. While the copy is not pending, the file that holds it; while it
        // is, the file it may be written over, which held `doArquivo` (when known): a
        // winners file found there that holds something else was put there since, and
        // is set aside first.
        std::optional<kvr::FileVersion> versao;
        std::optional<kvr::PackedTable> doArquivo;
    };
    // What the report window was last given of a prize (ganhadoresDe): the copy's
    // origin, the file it stood on and what that file held (as Copia's).
    struct Mostrado {
        quint64 origem = 0;
        std::optional<kvr::FileVersion> versao;
        std::optional<kvr::PackedTable> doArquivo;
    };
    // What an act has to tell of the winners files.
    struct Relato {
        RecusasDeGravacao recusas;
        QStringList avisos;
    };
    // A file set aside to make room, as the act tells it once it knows what became of
    // the winners: the sentence that names the file and its copy, and the system's
    // text of why.
    struct Afastado {
        QString inicio;
        QString tecnico;
        // The whole notice, with what became of the winners (a clause).
        QString texto(const QString &desfecho) const;
    };
    // What became of the winners of a prize whose file was set aside.
    enum class Desfecho { Gravados, Guardados, SemCopia };
    // Why what stands at a winners file's name is set aside before anything takes it.
    enum class PorQue { Danificado, OutroArquivo, OutroLeiaute, Posto };

    // Takes the copy held for `caminho` out of the unit (the table lets go of it).
    std::optional<Copia> tomaCopia(const QString &caminho);
    void gravaPendentes(Relato &relato);
    int registros(const Copia &copia) const;
    // True when the file at `caminho` is the very one that holds the copy.
    static bool noArquivo(const QString &caminho, const Copia &copia);
    // A copy that waits for nothing, whose file was replaced by a winners file of ours
    // (`lugar`, as read): that file is newer, and becomes the copy. True when it did.
    bool tomaOArquivo(Copia &copia, ganhadores::ArquivoAnterior &lugar);
    // Writes the copy when its file does not hold it (gone, replaced, never written).
    void acerta(const QString &caminho, Copia &copia, Relato &relato);
    // The one write of a copy to `caminho`: what stands there that the program did not
    // write or read there itself is looked at first (read into `lugar` unless given)
    // and set aside when it holds something; the copy is kept and noted when it cannot
    // be written. `refeitos`: the winners of a prize won were built again from the
    // calls, their typed details lost with the file set aside (the act is told so).
    void grava(const QString &caminho, Copia &copia, std::optional<ganhadores::ArquivoAnterior> lugar,
               Relato &relato, bool refeitos = false);
    // Whether `lugar` must be set aside before a write: it holds something, and is not a
    // winners file of ours, or is one the program did not write or read there (`posto`).
    static std::optional<PorQue> porQueAfastar(const ganhadores::ArquivoAnterior &lugar, bool posto);
    // Sets `lugar`, at `caminho`, aside under a name of its own (`oQue`: what the copy
    // to be written there holds). When it cannot be moved, throws an error whose text
    // says that it stays as it is and that nothing was written over it.
    static Afastado afasta(const QString &caminho, const ganhadores::ArquivoAnterior &lugar, PorQue porque,
                           const QString &oQue);
    // What became of the winners of `copia` once its file was set aside; `refeitos`:
    // built again from the calls, their typed details lost.
    QString desfecho(const Copia &copia, Desfecho como, bool refeitos) const;
    // What a box names of the copy kept for `caminho` (`lugar`: what stands there, as
    // just read).
    QString oQue(const QString &caminho, const Copia &copia, const ganhadores::ArquivoAnterior *lugar = nullptr) const;
    // The file of the copy's `versao` held these very records: a file of ours.
    static bool doArquivoDaCopia(const Copia &copia, const ganhadores::ArquivoAnterior &lugar);
    // Notes the copy's refused write, unless it loses nothing (an empty file that
    // cannot be made: not at all when nothing stands there, once for a link, a pipe or
    // a folder in its place until winners are at stake or a write goes through).
    void anotaRecusa(const QString &caminho, const Copia &copia, const kvr::Error &falha, Relato &relato,
                     const ganhadores::ArquivoAnterior *lugar = nullptr);
    void conta(const Relato &relato, AtoDoOperador &ato) const;
    quint64 novaOrigem() { return ++m_origens; }

    kvr::ClientDataSet *m_tabela;
    // The copy the table holds while it is open: all but its records (those are the
    // table's), with its file's path.
    Copia m_daTabela;
    QString m_caminhoDaTabela;
    std::map<QString, Copia> m_copias;   // by path: the copies of the other prizes
    std::map<QString, Mostrado> m_mostrados;   // by path
    std::set<QString> m_semGanhadorDito;   // paths whose empty file's refusal was told
    quint64 m_origens = 0;
};
