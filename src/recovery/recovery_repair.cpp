/*
 * Recomputes the lost slices of a part set and puts the mended parts in place. RepairParts lists
 * the lost slices, lets ChooseEquations pick as many independent recovery slices and invert their
 * matrix, and has Rebuild solve for the slices in memory, range by range in parallel.
 * WriteRebuiltPart merges them with the good slices into temporary files and checks the sums; the
 * files take their names only after all have passed. Input slices are numbered through the set's
 * files in order, and each loop that looks up a factor must count alike. The message functions
 * word the outcome.
 */
#include "recovery/recovery_repair.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "lang/message_text.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/sha256.h"
#include "platform/temporary_file.h"
#include "recovery/galois_field.h"
#include "recovery/parallel_for.h"
#include "recovery/recovery_encoder.h"
#include "recovery/recovery_layout.h"

namespace karvelin {

namespace {

// Ranges start at multiples of this, which keeps the 64-byte alignment of the regions they point
// into.
constexpr std::uint64_t kRangeBytes = std::uint64_t{256} << 10;  // a multiple of 64

struct InputSlice {
    std::size_t part;   // in finding.parts
    std::size_t slice;  // within the part
};

// Chooses, among the recovery slices at hand, as many as slices are lost whose equations tell
// them apart: one at a time, each kept only when it adds to what the kept ones say. Returns
// their positions in `set.recoverySlices` and the inverse of their matrix, or nothing.
struct Equations {
    // Row r of the matrix, and so column r of the inverse, belongs to recovery[r].
    std::vector<std::size_t> recovery;
    // Square, stored row by row: the factor of sum r in lost slice t is at t * lost + r.
    std::vector<std::uint16_t> inverse;
};

// Gaussian elimination over GF(2^16), one candidate row at a time. A row with a nonzero value left
// after the reduction is independent and joins the basis; one that comes out all zero says nothing
// new. With two lost slices, exponent 0 gives the row 1, 1 and is kept; a second slice of that
// exponent reduces to 0, 0 and is dropped.
std::optional<Equations> ChooseEquations(const par2::RecoverySet& set,
                                         const std::vector<std::uint32_t>& lostLogs) {
    const std::size_t lost = lostLogs.size();
    Equations chosen;
    std::vector<std::vector<std::uint16_t>> basis;  // reduced rows, each with its pivot
    std::vector<std::size_t> pivots;
    std::vector<std::uint16_t> matrix;
    for (std::size_t candidate = 0;
         candidate < set.recoverySlices.size() && chosen.recovery.size() < lost; ++candidate) {
        const std::uint32_t exponent = set.recoverySlices[candidate].exponent;
        std::vector<std::uint16_t> row(lost);
        for (std::size_t t = 0; t < lost; ++t) row[t] = par2::SliceFactor(lostLogs[t], exponent);
        std::vector<std::uint16_t> reduced = row;
        // The basis rows must be applied in the order they were added: each is zero at the pivots
        // of those before it, so a column cleared once stays clear.
        for (std::size_t b = 0; b < basis.size(); ++b) {
            const std::uint16_t factor = reduced[pivots[b]];
            if (factor == 0) continue;
            // The basis row holds 1 at its pivot, so factor times the row cancels the value there;
            // XOR is subtraction in this field.
            for (std::size_t t = 0; t < lost; ++t)
                reduced[t] ^= gf16::Multiply(factor, basis[b][t]);
        }
        const auto pivot =
            std::find_if(reduced.begin(), reduced.end(), [](std::uint16_t v) { return v != 0; });
        if (pivot == reduced.end()) continue;
        const std::uint16_t scale = gf16::Inverse(*pivot);
        for (std::uint16_t& value : reduced) value = gf16::Multiply(value, scale);
        // The position has to be taken before `reduced` is moved away.
        pivots.push_back(static_cast<std::size_t>(pivot - reduced.begin()));
        basis.push_back(std::move(reduced));
        chosen.recovery.push_back(candidate);
        // The matrix takes the row as it was, not the reduced one, because it must match the sums
        // read from the recovery slice itself.
        matrix.insert(matrix.end(), row.begin(), row.end());
    }
    // Slices enough in number may still hold too few independent equations; the caller reports
    // that as Singular.
    if (chosen.recovery.size() < lost) return std::nullopt;
    std::optional<std::vector<std::uint16_t>> inverse = gf16::Invert(std::move(matrix), lost);
    if (!inverse) return std::nullopt;
    chosen.inverse = std::move(*inverse);
    return chosen;
}

// Reads `length` bytes of input slice `slice` of `part` from `offset` into the slice, zero past
// the file's end.
void ReadSliceRange(const File& file, std::uint64_t sliceSize, std::size_t slice,
                    std::uint64_t offset, std::uint8_t* target, std::size_t length) {
    const std::size_t got = file.readAt(static_cast<std::int64_t>(slice * sliceSize + offset),
                                        reinterpret_cast<char*>(target), length);
    // A short last slice enters the sums as if padded with zeros, just as the encoder counts bytes
    // it was not given.
    std::memset(target + got, 0, length - got);
}

// Holds the equations and two slice-sized regions for each lost slice. solve() must run exactly
// once before lostSlice() is read: slices_ starts zeroed and is only added to, so a second run
// would cancel the first. The finding is kept by reference and has to outlive the object.
class Rebuild {
public:
    Rebuild(const RecoveryFinding& finding, std::vector<InputSlice> lost, Equations equations,
            std::stop_token stop)
        : finding_(finding),
          stop_(std::move(stop)),
          lost_(std::move(lost)),
          equations_(std::move(equations)),
          logs_(par2::InputSliceLogs(finding.set.inputSliceCount())),
          sums_(lost_.size(), finding.set.sliceSize),
          slices_(lost_.size(), finding.set.sliceSize) {}

    // Solves for the lost slices, one range of the slice size per task.
    void solve() {
        const std::uint64_t sliceSize = finding_.set.sliceSize;
        // A slice of 600 KiB makes 3 tasks of 256, 256 and 88 KiB. A result word depends only on
        // words at the same position, so the tasks write separate bytes and need no lock.
        const std::size_t ranges =
            static_cast<std::size_t>((sliceSize + kRangeBytes - 1) / kRangeBytes);
        ParallelFor(ranges, [&](std::size_t range) {
            const std::uint64_t offset = range * kRangeBytes;
            solveRange(offset, static_cast<std::size_t>(std::min(kRangeBytes, sliceSize - offset)));
        });
    }

    // `part` is a position in finding.parts, as in InputSlice. Null means that the slice was not
    // among the lost ones.
    const std::uint8_t* lostSlice(std::size_t part, std::size_t slice) const {
        for (std::size_t t = 0; t < lost_.size(); ++t) {
            if (lost_[t].part == part && lost_[t].slice == slice) return slices_.region(t);
        }
        return nullptr;
    }

private:
    // Three steps in a fixed order: load the recovery data into sums_, take out what the good
    // slices contributed, multiply by the inverse. After the second step sums_ depends on the lost
    // slices alone.
    void solveRange(std::uint64_t offset, std::size_t length) {
        const par2::RecoverySet& set = finding_.set;
        // Each task has its own buffer, and its own open files below, because the tasks run at
        // once.
        AlignedRegions buffer(1, length);
        // sums_[r] = R_e − Σ known c_i^e · D_i, over this range.
        for (std::size_t r = 0; r < lost_.size(); ++r) {
            const par2::RecoverySliceSource& source = set.recoverySlices[equations_.recovery[r]];
            const File file = File::OpenForReading(source.path);
            // The read overwrites the region, so it has to come before the first MultiplyAdd into
            // it.
            const std::size_t got =
                file.readAt(static_cast<std::int64_t>(source.offset + offset),
                            reinterpret_cast<char*>(sums_.region(r) + offset), length);
            // Unlike an input slice, a recovery slice has no padding to assume; missing bytes
            // would solve to wrong data.
            if (got != length) throw FileError(source.path, "File is shorter than expected");
        }
        std::uint64_t index = 0;
        for (std::size_t file = 0; file < set.files.size(); ++file) {
            const RecoveryPart& part = partOfFile(file);
            std::optional<File> opened;
            // `index` advances over lost slices too and so stays in step with logs_: after a first
            // file of 3 slices, slice 1 of the second file has index 4.
            for (std::size_t slice = 0; slice < part.goodSlices.size(); ++slice, ++index) {
                if (!part.goodSlices[slice]) continue;
                if (stop_.stop_requested()) throw RecoveryStopped{};
                // Opened only once a good slice needs it, since a missing part has no path.
                if (!opened) opened = File::OpenForReading(*part.path);
                ReadSliceRange(*opened, set.sliceSize, slice, offset, buffer.region(0), length);
                for (std::size_t r = 0; r < lost_.size(); ++r) {
                    const std::uint32_t exponent =
                        set.recoverySlices[equations_.recovery[r]].exponent;
                    // Adding a term that is already in the sum removes it, as a value added to
                    // itself gives zero here.
                    gf16::MultiplyAdd(buffer.region(0), sums_.region(r) + offset,
                                      par2::SliceFactor(logs_[index], exponent), length);
                }
            }
        }
        // Lost slice t = Σ_r inverse[t][r] · sums_[r].
        for (std::size_t t = 0; t < lost_.size(); ++t) {
            for (std::size_t r = 0; r < lost_.size(); ++r) {
                // With two lost slices, slice 1 is inverse[2] · sums_[0] + inverse[3] · sums_[1].
                gf16::MultiplyAdd(sums_.region(r) + offset, slices_.region(t) + offset,
                                  equations_.inverse[t * lost_.size() + r], length);
            }
        }
    }

    // Looks the part up by its file number, so finding.parts may be in another order than the
    // set's files. Each file needs an entry there, as the result is dereferenced at once.
    const RecoveryPart& partOfFile(std::size_t file) const {
        return *std::find_if(finding_.parts.begin(), finding_.parts.end(),
                             [file](const RecoveryPart& part) { return part.file == file; });
    }

    const RecoveryFinding& finding_;
    const std::stop_token stop_;
    // Declared ahead of sums_ and slices_, which take their count from it during construction.
    std::vector<InputSlice> lost_;
    Equations equations_;
    std::vector<std::uint32_t> logs_;
    AlignedRegions sums_;
    AlignedRegions slices_;
};

// A rebuilt part in its temporary file, with whether it gave its recorded sums.
struct RebuiltPart {
    // Where the part is to stand in the end, not where the temporary file lies.
    std::string path;
    std::unique_ptr<TemporaryFile> file;
    bool matches = false;
};

// Puts one part together slice by slice, good ones from the damaged file and lost ones from
// `rebuild`, which must have been solved. The checksums run over the same bytes that are written,
// so a good slice that has changed since is noticed as well as a wrongly solved one.
RebuiltPart WriteRebuiltPart(const RecoveryFinding& finding, std::size_t index,
                             const Rebuild& rebuild, const PartSetMembers& members,
                             const std::optional<ChecksumList>& checksums,
                             const std::stop_token& stop) {
    const RecoveryPart& part = finding.parts[index];
    const par2::RecoverySetFile& recorded = finding.set.files[part.file];
    const std::uint64_t sliceSize = finding.set.sliceSize;
    // A missing part has no path yet and gets its name in the set's folder.
    RebuiltPart rebuilt{part.path ? *part.path : members.folder() + part.name, nullptr, false};
    rebuilt.file = std::make_unique<TemporaryFile>(TemporaryFile::CreateFor(rebuilt.path));
    std::optional<File> damaged;
    // Opens the file in just the case where the loop below dereferences it.
    if (part.path && std::count(part.goodSlices.begin(), part.goodSlices.end(), true) > 0) {
        damaged = File::OpenForReading(*part.path);
    }
    Md5 md5;
    Sha256 sha256;
    std::vector<std::uint8_t> buffer;
    for (std::size_t slice = 0; slice < part.goodSlices.size(); ++slice) {
        if (stop.stop_requested()) throw RecoveryStopped{};
        // The last slice is cut to the recorded length: with slices of 1000 bytes and a part of
        // 2500, slice 2 writes 500. The zeros that padded it in the arithmetic stay out of the
        // file.
        const auto length = static_cast<std::size_t>(
            std::min(sliceSize, recorded.description.length - slice * sliceSize));
        const char* bytes = nullptr;
        if (part.goodSlices[slice]) {
            buffer.resize(length);
            ReadSliceRange(*damaged, sliceSize, slice, 0, buffer.data(), length);
            bytes = reinterpret_cast<const char*>(buffer.data());
        } else {
            bytes = reinterpret_cast<const char*>(rebuild.lostSlice(index, slice));
        }
        rebuilt.file->file().write(std::string_view(bytes, length));
        md5.update(bytes, length);
        sha256.update(bytes, length);
    }
    rebuilt.matches = md5.finish() == recorded.description.md5;
    if (checksums) {
        const Sha256Digest digest = sha256.finish();
        // A part that is not listed rests on its MD5 alone; where several lines carry its name,
        // all of them have to agree.
        for (const ChecksumLine& line : checksums->lines) {
            if (SameNameIgnoringCase(line.fileName, part.name) && line.digest != digest) {
                rebuilt.matches = false;
            }
        }
    }
    return rebuilt;
}

// The numbers a message about a set's recovery names, in the order it names them; each picks
// the singular or the plural of its words.
struct Counts {
    explicit Counts(const RecoveryFinding& finding)
        : missing(finding.missingParts()),
          damaged(finding.damagedParts()),
          slices(static_cast<std::int64_t>(finding.recoverySlices())),
          lost(static_cast<std::int64_t>(finding.slicesToRebuild())) {}
    // The composed messages must place their four %d in this order, whichever forms they pick.
    std::vector<MessageArg> args() const { return {missing, damaged, slices, lost}; }

    std::int64_t missing;
    std::int64_t damaged;
    std::int64_t slices;
    std::int64_t lost;
};

}  // namespace

// Tests run from cheap to costly: the finding's own verdict, the memory needed, the equations, and
// only then are regions allocated and solved. Each early return comes before the first commit, so
// the set's files are still as they were.
RepairResult RepairParts(const RecoveryFinding& finding, const PartSetMembers& members,
                         const std::optional<ChecksumList>& checksums, std::stop_token stop) {
    RepairResult result;
    if (finding.allIntact()) return result;
    if (!finding.enoughData()) {
        result.outcome = RepairOutcome::NotEnoughData;
        return result;
    }
    std::vector<InputSlice> lost;
    // Parallel to `lost`: entry t of both means the same slice, and t is its column in the matrix
    // and its row in the inverse.
    std::vector<std::uint32_t> lostLogs;
    const std::vector<std::uint32_t> logs = par2::InputSliceLogs(finding.set.inputSliceCount());
    // Walks by file number, not in the order of finding.parts, so that `index` counts as `logs`
    // and solveRange do. What is stored is the position p in finding.parts.
    for (std::size_t file = 0, index = 0; file < finding.set.files.size(); ++file) {
        for (std::size_t p = 0; p < finding.parts.size(); ++p) {
            if (finding.parts[p].file != file) continue;
            for (std::size_t slice = 0; slice < finding.parts[p].goodSlices.size();
                 ++slice, ++index) {
                if (finding.parts[p].goodSlices[slice]) continue;
                lost.push_back({p, slice});
                lostLogs.push_back(logs[index]);
            }
        }
    }
    // Rebuild holds two regions per lost slice, sums_ and slices_. Under the limit of 2 GiB, 16
    // lost slices of 64 MiB just pass and 17 do not.
    if (2 * lost.size() * finding.set.sliceSize > kMaxRecoveryMemory) {
        result.outcome = RepairOutcome::TooLarge;
        return result;
    }
    std::optional<Equations> equations = ChooseEquations(finding.set, lostLogs);
    if (!equations) {
        result.outcome = RepairOutcome::Singular;
        return result;
    }
    Rebuild rebuild(finding, std::move(lost), std::move(*equations), stop);
    rebuild.solve();

    std::vector<RebuiltPart> parts;
    for (std::size_t index = 0; index < finding.parts.size(); ++index) {
        if (finding.parts[index].intact) continue;
        parts.push_back(WriteRebuiltPart(finding, index, rebuild, members, checksums, stop));
        if (!parts.back().matches) {
            result.outcome = RepairOutcome::Mismatch;
            result.mismatch = finding.parts[index].name;
            return result;
        }
    }
    // Every rebuilt part is whole and checked before the first takes its name.
    for (RebuiltPart& part : parts) {
        // Done for all parts before the first commit, so that a failure to write them out shows
        // while the set is still unchanged.
        part.file->flush();
        part.file->setPermissions(kNewFilePermissions);
    }
    // Once the first part is in place, the others follow: a stop would leave the set half mended.
    if (stop.stop_requested()) throw RecoveryStopped{};
    for (RebuiltPart& part : parts) {
        part.file->commit(true);
        part.file->flushName();
        result.rebuilt.push_back(FileNameOf(part.path));
    }
    result.outcome = RepairOutcome::Repaired;
    return result;
}

std::string RepairMessage(const RepairResult& result, const RecoveryFinding& finding) {
    switch (result.outcome) {
        case RepairOutcome::NothingToDo:
            return {};
        case RepairOutcome::Repaired: {
            std::string names;
            for (const std::string& name : result.rebuilt)
                names += (names.empty() ? "" : ", ") + name;
            return Message("Aus den Wiederherstellungsdaten neu erstellt: %s", {names});
        }
        case RepairOutcome::NotEnoughData: {
            // Built from pieces that each choose their own form; four counts with two forms each
            // would need 16 whole sentences. Zero takes the plural, as in "0 sind beschädigt".
            const Counts counts(finding);
            return ComposeMessage(
                {Key(counts.missing == 1 ? "Es fehlt %d Teildatei" : "Es fehlen %d Teildateien"),
                 Fixed(" "),
                 Key(counts.damaged == 1 ? "und %d ist beschädigt;" : "und %d sind beschädigt;"),
                 Fixed(" "),
                 Key(counts.slices == 1
                         ? "der %d vorhandene Wiederherstellungsblock reicht nicht aus,"
                         : "die %d vorhandenen Wiederherstellungsblöcke reichen nicht aus,"),
                 Fixed(" "),
                 Key(counts.lost == 1 ? "um %d verlorenen Block zu ersetzen."
                                      : "um %d verlorene Blöcke zu ersetzen."),
                 Fixed(" "), Key("Es wurde nichts verändert.")},
                counts.args());
        }
        case RepairOutcome::Singular:
            return Message(
                "Mit den vorhandenen Wiederherstellungsblöcken lassen sich diese verlorenen Blöcke "
                "nicht eindeutig berechnen. Es wurde nichts verändert.");
        case RepairOutcome::TooLarge:
            return Message(
                "Die verlorenen Blöcke sind zu groß, um sie im Speicher zu berechnen. Es wurde "
                "nichts verändert.");
        case RepairOutcome::Mismatch:
            return Message(
                "Die neu berechnete Teildatei %s stimmt nicht mit ihren Prüfsummen überein; die "
                "Wiederherstellungsdaten gehören nicht zu diesen Teilen. Es wurde nichts "
                "verändert.",
                {result.mismatch});
    }
    return {};
}

// Uses the same enoughData() test that sends RepairParts to NotEnoughData, so the two agree on
// that. Whether the equations can be told apart is found out only by the repair itself.
std::string RepairabilityMessage(const RecoveryFinding& finding) {
    const Counts counts(finding);
    if (finding.allIntact()) {
        return Message(
            counts.slices == 1
                ? "Wiederherstellungsdaten: %d Block, alle Teildateien sind unversehrt."
                : "Wiederherstellungsdaten: %d Blöcke, alle Teildateien sind unversehrt.",
            {counts.slices});
    }
    const bool enough = finding.enoughData();
    // Number and verdict both change the words, so one of four texts is picked: 3 blocks for 5
    // lost ones give "die %d Wiederherstellungsblöcke reichen nicht für".
    const std::string slices = counts.slices == 1
                                   ? (enough ? "der %d Wiederherstellungsblock reicht für"
                                             : "der %d Wiederherstellungsblock reicht nicht für")
                                   : (enough ? "die %d Wiederherstellungsblöcke reichen für"
                                             : "die %d Wiederherstellungsblöcke reichen nicht für");
    return ComposeMessage(
        {Key(counts.missing == 1 ? "%d Teildatei fehlt," : "%d Teildateien fehlen,"), Fixed(" "),
         Key(counts.damaged == 1 ? "%d ist beschädigt;" : "%d sind beschädigt;"), Fixed(" "),
         Key(slices), Fixed(" "),
         Key(counts.lost == 1 ? "den %d verlorenen Block:" : "die %d verlorenen Blöcke:"),
         Fixed(" "),
         Key(enough ? "die Teile lassen sich wiederherstellen."
                    : "die Teile lassen sich nicht wiederherstellen.")},
        counts.args());
}

}  // namespace karvelin
