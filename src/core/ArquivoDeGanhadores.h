#pragma once
// The winners files, one per prize ("ganha3.cds"), as the winner check rebuilds them
// after every ball: the details typed for a winner in the report window read from the
// old file, the check's winners written once, a damaged old file set aside first, and
// the winners a write refused (a full disk, a link or a pipe in the file's place) kept
// and shown until a later chance writes them: every check, prize selection, the
// report and the exit try them again. The data module owns the one instance, on its
// TableGanha (the winners of the prize the draw shows); the draw's logic builds the
// records (draw/logic/Ganhadores.h), the draw window shows them.
#include "core/ArquivosDeDados.h"
#include "core/DetalhesDosGanhadores.h"
#include "core/GravacaoAdiada.h"
#include "platform/DataSetFile.h"
#include "platform/RegularFile.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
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

// A prize's winners file as a check finds it before rebuilding it.
struct ArquivoAnterior {
    enum class Estado {
        Ausente,      // no file yet
        Lido,         // read: `detalhes` holds what it kept
        Danificado,   // it does not load: to be set aside, never written over
        Recusado,     // not a file of its own (a link, a pipe, a folder): neither read, moved nor written
    };
    Estado estado = Estado::Ausente;
    DetalhesGuardados detalhes;
    int registros = 0;          // Lido: its winners
    bool doLeiaute = false;     // Lido: its fields are the winners file's own (arquivos::Ganha)
    // Lido, when it holds as many winners as asked for: the file as read, to tell
    // whether a check's winners are those it holds already.
    std::optional<kvr::PackedTable> conteudo;
    QString motivo;      // Danificado, Recusado: why, naming the file
    kvr::FailureKind tipo = kvr::FailureKind::Other;   // Danificado, Recusado: its kind
};
// The file at `caminho`; its content is kept (`conteudo`) when it holds `registros`
// winners, more than none.
ArquivoAnterior leArquivoAnterior(const QString &caminho, int registros = -1);

// The winners file as the last check wrote it (or found it as it would have written
// it), so the next check reads the whole file again only when it is no longer that
// file (another prize's, changed or replaced since, gone).
class UltimaGravacao {
public:
    // The old file at `caminho` for a check that found `registros` winners: what the
    // last write left in it while it is that very file, else what
    // leArquivoAnterior() finds.
    ArquivoAnterior anterior(const QString &caminho, int registros = -1) const;
    // True while `caminho` is the very file the last check left.
    bool eOArquivo(const QString &caminho) const;
    // `caminho` holds, in the winners file's own fields, `registros` winners with
    // these details: the check wrote them, or found them there.
    void gravado(const QString &caminho, DetalhesGuardados detalhes, int registros);
    // Nothing known: the next check reads the file.
    void esquece();

private:
    QString m_caminho;
    std::optional<kvr::FileVersion> m_versao;
    DetalhesGuardados m_detalhes;
    int m_registros = 0;
};

// Hands each winner's record, as its texts by field position (arquivos::Ganha), to
// `guarda`, the details typed for the winners given (by card text); returns the
// details the records carry.
using Guarda = std::function<void(std::span<const QStringView>)>;
using Preenche = std::function<DetalhesGuardados(const DetalhesGuardados &detalhes, const Guarda &guarda)>;

} // namespace ganhadores

class ArquivosDeGanhadores {
public:
    // Works on `tabela`, the data module's TableGanha: it holds the winners of the
    // prize the draw shows, and only this unit writes them.
    explicit ArquivosDeGanhadores(kvr::ClientDataSet *tabela);
    // Closes the table without writing: ultimaTentativa() is the last write.
    ~ArquivosDeGanhadores();
    ArquivosDeGanhadores(const ArquivosDeGanhadores &) = delete;
    ArquivosDeGanhadores &operator=(const ArquivosDeGanhadores &) = delete;

    // A winner check's winners of `premio`. The table is built anew (room made for
    // `quantos`) and filled by `preenche` with the details typed for the winners (as
    // the old file holds them, or the winners kept for it when they are newer), then
    // written once, and only when the file does not hold them already (the same
    // winners with the same values, in the winners file's own fields; no winner and
    // an empty file of those fields). A damaged old file is set aside first, and said
    // so. When the file is not one of ours (a link, a pipe, a folder), a damaged one
    // cannot be set aside, or the disk refuses the write, the winners stay in the
    // table, shown, kept for a later write, and noted in the act as kept; they take
    // the place of any kept for that file before. An empty file where there was none
    // loses nothing when it cannot be made: it is made at a later chance, and not told.
    // The winners kept for other files are tried first. What `preenche` throws
    // reaches the caller; nothing is written then and the table stays closed.
    void reescreve(int premio, int quantos, const ganhadores::Preenche &preenche, AtoDoOperador &ato);
    // Closes the table. It writes its file when what it holds is not written yet or
    // the file is gone (a link, a pipe or a folder in its place is refused; a damaged
    // file is never written over); what cannot be written stays kept by its file, for
    // the next chance (gravaPendentes) to write or tell.
    void fecha();
    // Writes the winners not yet written: the table's (which stays open; also when
    // its file is gone) and every file kept. A file that still cannot be written stays
    // kept: the disk refused it, something not ours stands in its place, or a damaged
    // file does (which is never written over: moved away, the winners are written at
    // the next chance). Returns those refusals, each with what it keeps; an empty file
    // where there is none loses nothing and is not among them.
    RecusasDeGravacao gravaPendentes();
    // True while some winners (or an empty file to be made) wait for a write.
    bool haPendentes() const;
    // The full reset deletes the files of prizes 1 to `ultimoPremio`: the winners kept
    // for them go with them; the table closes without writing (a later prize's winners
    // stay kept).
    void descartaAte(int ultimoPremio);
    // Forgets what the last check wrote: the next check reads the file.
    void esquece();
    // The last chance at the end of the run: writes what it can, logs what it cannot,
    // and leaves the table closed without writing.
    void ultimaTentativa();

    // The report window's winners of `premio`, as its own table holds them (the
    // details typed into it included). The winners kept for other files get their
    // chance first. Then, unless the prize's file holds these very records already,
    // they are written to it, in the place of any kept for that file: a damaged file
    // there is set aside first (and said so in the act); when it cannot be, or the
    // write is refused (a full disk, a link, a pipe, a folder, a file that may only be
    // read), they are kept for a later write (the next one of the report window, the
    // prize's next check in the draw, the report, the exit) and noted in the act as
    // kept. True when the file holds them.
    bool gravaDoRelatorio(int premio, const kvr::DataSetTable &tabela, AtoDoOperador &ato);
    // The winners kept for the file of `premio` (newer than the file, to be shown in
    // its place); none when nothing is kept for it.
    std::optional<kvr::DataSetTable> guardadosDe(int premio) const;

private:
    struct Guardados {
        int premio = 0;
        kvr::DataSetTable tabela;
    };
    // What the check of `premio` is to carry over: the details of the winners kept for
    // its file (the table's, or those kept by file), which are newer than the file's;
    // they are dropped, as the check's winners take their place.
    std::optional<ganhadores::DetalhesGuardados> tomaGuardados(int premio, const QString &caminho);
    void guardaTabela();
    // Closes the table; with `regra`, by the close rule of fecha(), else without
    // writing (its winners not yet written stay kept by their file).
    void fechaTabela(bool regra);
    // Writes the winners to `caminho` unless something not ours stands there (a
    // damaged file is refused by name, as a link, a pipe or a folder is by the write).
    // Throws kvr::Error (with its cause) when it cannot.
    static void gravaNoLugar(const QString &caminho, const kvr::DataSetTable &tabela);
    void gravaTabela();   // the table's winners, checking the place as gravaNoLugar does
    // The file of the open table is no longer a regular file there (gone, or replaced
    // by a link, a pipe or a folder).
    bool arquivoSumiu() const;
    static QString oQue(int premio, int ganhadores);

    kvr::ClientDataSet *m_tabela;
    int m_premio = 0;              // the prize the table holds
    bool m_pendente = false;       // the table holds winners not yet written
    // The table holds, record for record, what the last check left in its file
    // (m_ultima): the next check of the prize compares its winners with it instead of
    // reading the file. Only this unit changes the table: any change, a write or a
    // close ends it.
    bool m_tabelaComoNoArquivo = false;
    std::map<QString, Guardados> m_guardados;   // by path: winners of other prizes not yet written
    ganhadores::UltimaGravacao m_ultima;
};
