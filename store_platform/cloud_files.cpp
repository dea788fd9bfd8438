// Cloud copies of the user files (see cloud_files.h).
#include "store_platform/cloud_files.h"
#include "store_platform/cloud_worker.h"
#include "store_platform/cloud_file_check.h"

#include "platform/atomic_file.h"
#include "platform/platform.h"
#include "store_platform/remote_storage.h"
#include "store_platform/store.h"

#include <zlib.h>

#include <signal.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

int32_t enableSteamCloud = 1;

namespace {

bool LookupDone = false;
StoreRemoteStorage* CachedStorage = nullptr;
bool RecordCopies = true;

// The pieces a file is compressed and restored in.
constexpr size_t kChunk = 64 * 1024;

void PutLE32(unsigned char* out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetLE32(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

// CRC-32 of zlib and ZIP (zlib's table-driven form gives the same value as the bitwise one).
uint32_t Crc32(const unsigned char* data, size_t length) { return ExtendCrc32(0, data, length); }

// Hands the input of a compression to deflate: fills `buffer` (of `room` bytes) with the next
// bytes and gives their number; 0 at the end. A failed read gives SIZE_MAX.
using PieceSource = std::function<size_t(unsigned char* buffer, size_t room)>;

// Compresses `length` bytes of CRC-32 `crc`, read from `source`, behind the header, handing
// each finished piece to `sink`; false when the source, compression or the sink fails or the
// source gives a length other than the one stated. The stream does not depend on how the
// source cuts the bytes: deflate is only told to finish after the last of them.
bool EncodePieces(uint32_t crc, uint32_t length, const PieceSource& source,
                  const std::function<bool(const void*, size_t)>& sink) {
    unsigned char header[8];
    PutLE32(header, crc);
    PutLE32(header + 4, length);
    if (!sink(header, sizeof(header))) return false;
    z_stream z = {};
    if (deflateInit(&z, kCloudCompressionLevel) != Z_OK) return false;
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);
    uint64_t left = length;
    int rc = Z_OK;
    bool ok = true;
    do {
        if (z.avail_in == 0 && left > 0) {
            const size_t got = source(in.data(), static_cast<size_t>(std::min<uint64_t>(left, in.size())));
            if (got == 0 || got == SIZE_MAX || got > left) {
                ok = false;
                break;
            }
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(got);
            left -= got;
        }
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) {
            ok = false;
            break;
        }
        const size_t produced = out.size() - z.avail_out;
        if (produced > 0 && !sink(out.data(), produced)) {
            ok = false;
            break;
        }
    } while (rc != Z_STREAM_END);
    deflateEnd(&z);
    return ok;
}

// Compresses `length` bytes behind the header, handing each finished piece to `sink`; false
// when compression or the sink fails.
bool EncodeStream(const unsigned char* data, size_t length, const std::function<bool(const void*, size_t)>& sink) {
    size_t offset = 0;
    return EncodePieces(Crc32(data, length), static_cast<uint32_t>(length),
                        [data, length, &offset](unsigned char* buffer, size_t room) {
                            const size_t n = std::min(room, length - offset);
                            std::memcpy(buffer, data + offset, n);
                            offset += n;
                            return n;
                        },
                        sink);
}

// Inflates the stream behind a header stating `length` bytes, handing each piece to `sink`.
// True only when the stream is complete and makes exactly `length` bytes; `crc` receives the
// CRC-32 of what was made.
bool DecodeStream(const unsigned char* stream, size_t size, uint32_t length,
                  const std::function<bool(const void*, size_t)>& sink, uint32_t* crc) {
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<unsigned char> out(kChunk);
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(size);
    uint64_t made = 0;
    uint32_t sum = 0;
    int rc = Z_OK;
    bool ok = true;
    while (ok && rc != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            ok = false;
            break;
        }
        const size_t produced = out.size() - z.avail_out;
        made += produced;
        if (made > length) {
            ok = false;
            break;
        }
        sum = ExtendCrc32(sum, out.data(), produced);
        if (produced > 0 && !sink(out.data(), produced)) ok = false;
        // No progress without the stream's end: it was cut off.
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) ok = false;
    }
    inflateEnd(&z);
    if (crc != nullptr) *crc = static_cast<uint32_t>(sum);
    return ok && made == length;
}

// Whether `local` is the user folder's file of that cloud name, whose copies the record notes.
bool IsRecordedUserFile(const char* local, const char* cloudName) {
    if (!RecordCopies) return false;
    const std::string folder = GetUserDataPath();
    const std::string path = local;
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return strcasecmp(path.c_str() + folder.size(), cloudName) == 0;
}

void NoteCopy(const char* cloudName, const CloudFileHash& local, const CloudFileHash& cloud) {
    CloudSyncRecord record = CloudSyncRecord::Load();
    record.Set(cloudName, local, cloud);
    record.Save();
}

}  // namespace

StoreRemoteStorage* GetCloudStorage() {
    // The cloud is the worker's while it writes copies: any other use waits for it to finish.
    if (!OnCloudWorker()) WaitForCloudWork();
    if (!LookupDone) {
        LookupDone = true;
        CachedStorage = enableSteamCloud ? SteamRemoteStorage() : nullptr;
    }
    return CachedStorage;
}

void ResetCloudStorageLookupForTests() {
    WaitForCloudWork();
    LookupDone = false;
    CachedStorage = nullptr;
}

void SetCloudSyncRecording(bool on) { RecordCopies = on; }

bool CloudLengthPlausible(uint32_t length, uint64_t cloudSize) {
    if (length == 0 || length > kMaxCloudFileLength || cloudSize <= 8) return false;
    return static_cast<uint64_t>(length) <= (cloudSize - 8) * kMaxInflateRatio;
}

bool EncodeCloudFile(const std::string& data, std::string* cloud) {
    cloud->clear();
    if (data.empty()) return true;
    std::string out;
    const bool ok = EncodeStream(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                 [&out](const void* piece, size_t n) {
                                     out.append(static_cast<const char*>(piece), n);
                                     return true;
                                 });
    if (ok) cloud->swap(out);
    return ok;
}

bool DecodeCloudFile(const std::string& cloud, std::string* data, uint32_t* crc) {
    data->clear();
    if (cloud.empty()) return true;
    if (cloud.size() < 8) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cloud.data());
    const uint32_t length = GetLE32(bytes + 4);
    // A zero-length file never has a header; a stream stating 0 bytes is not one of ours.
    if (!CloudLengthPlausible(length, cloud.size())) return false;
    if (crc != nullptr) *crc = GetLE32(bytes);
    std::string out;
    const bool ok = DecodeStream(bytes + 8, cloud.size() - 8, length,
                                 [&out](const void* piece, size_t n) {
                                     out.append(static_cast<const char*>(piece), n);
                                     return true;
                                 },
                                 nullptr);
    if (!ok) return false;
    data->swap(out);
    return true;
}

// A local file read in pieces, never whole: a save of several megabytes is compressed and
// hashed without its bytes being held (or mapped) in the game's memory. Regular files only: a
// named pipe or a device would block the open or never end.
class LocalFilePieces {
public:
    explicit LocalFilePieces(const char* path) : file_(OpenRegularFile(path)) {
        struct stat st;
        if (file_ != nullptr && (fstat(fileno(file_), &st) != 0 || st.st_size < 0 ||
                                 static_cast<uint64_t>(st.st_size) > UINT32_MAX)) {
            fclose(file_);
            file_ = nullptr;
        }
        if (file_ != nullptr) size_ = static_cast<uint32_t>(st.st_size);
    }
    ~LocalFilePieces() {
        if (file_ != nullptr) fclose(file_);
    }
    LocalFilePieces(const LocalFilePieces&) = delete;
    LocalFilePieces& operator=(const LocalFilePieces&) = delete;

    bool Opened() const { return file_ != nullptr; }
    uint32_t Size() const { return size_; }
    // Back to the first byte.
    bool Rewind() { return file_ != nullptr && fseek(file_, 0, SEEK_SET) == 0; }
    // The next bytes, at most `room` of them; 0 at the end, SIZE_MAX when the read failed.
    size_t Read(unsigned char* buffer, size_t room) {
        const size_t got = fread(buffer, 1, room, file_);
        return got == 0 && ferror(file_) ? SIZE_MAX : got;
    }
    // The CRC-32 of the whole file, read from the first byte; false when a read failed or the
    // file is not the size it was when opened.
    bool Crc(uint32_t* crc) {
        if (!Rewind()) return false;
        std::vector<unsigned char> buffer(kChunk);
        uint32_t sum = 0;
        uint64_t total = 0;
        for (;;) {
            const size_t got = Read(buffer.data(), buffer.size());
            if (got == SIZE_MAX) return false;
            if (got == 0) break;
            sum = ExtendCrc32(sum, buffer.data(), got);
            total += got;
        }
        *crc = static_cast<uint32_t>(sum);
        return total == size_;
    }

private:
    FILE* file_ = nullptr;
    uint32_t size_ = 0;
};

bool HashLocalFile(const std::string& path, CloudFileHash* hash) {
    LocalFilePieces file(path.c_str());
    uint32_t crc = 0;
    if (!file.Opened() || !file.Crc(&crc)) return false;
    hash->length = file.Size();
    hash->crc = crc;
    return true;
}

int64_t LocalFileTimestamp(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtime);
}

CloudHeader ReadCloudHeader(const char* cloudName, CloudFileHash* stated) {
    *stated = CloudFileHash();
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || cloudName == nullptr || !storage->FileExists(cloudName)) return CloudHeader::Missing;
    const int32_t size = storage->GetFileSize(cloudName);
    if (size == 0) return CloudHeader::Valid;
    if (size < 8) return CloudHeader::Broken;
    unsigned char header[8];
    if (storage->FileRead(cloudName, header, 8) != 8) return CloudHeader::Broken;
    stated->crc = GetLE32(header);
    stated->length = GetLE32(header + 4);
    return CloudLengthPlausible(stated->length, static_cast<uint64_t>(size)) ? CloudHeader::Valid : CloudHeader::Broken;
}

bool CloudFileIsWhole(const char* cloudName) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || cloudName == nullptr || !storage->FileExists(cloudName)) return false;
    const int32_t size = storage->GetFileSize(cloudName);
    if (size == 0) return true;
    if (size < 8 || static_cast<uint32_t>(size) > kMaxCloudFileLength + kMaxCloudFileLength / 512 + 64) return false;
    std::string cloud(static_cast<size_t>(size), '\0');
    if (storage->FileRead(cloudName, &cloud[0], size) != size) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cloud.data());
    const uint32_t stated = GetLE32(bytes);
    const uint32_t length = GetLE32(bytes + 4);
    if (!CloudLengthPlausible(length, static_cast<uint64_t>(size))) return false;
    uint32_t made = 0;
    const bool decoded = DecodeStream(bytes + 8, cloud.size() - 8, length, [](const void*, size_t) { return true; }, &made);
    return decoded && made == stated;
}

bool IsSafeCloudName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    // Without a separator only "." and ".." themselves lead out of the folder: "Wait....sav",
    // the save of a hero named "Wait...", is a plain file name.
    if (strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (ch == '/' || ch == '\\' || ch == ':' || ch < 0x20 || ch == 0x7F) return false;
    }
    return strcmp(name, ".") != 0;
}

namespace {

// The store fault that kills the program just before a named upload.
void DieIfAskedBeforeUpload(const char* cloudName) {
    if (CurrentStoreFaults().dieBeforeUpload == cloudName) {
        std::fflush(stdout);
        raise(SIGKILL);
    }
}

}  // namespace

struct CloudCopyBuilder::State {
    // Deflate's state and the copy made so far: touched only by the worker's jobs, one at a
    // time, in the order the pieces were added.
    z_stream z = {};
    bool started = false;
    bool failed = false;
    // The header's room, then the stream made so far.
    std::string cloud;

    ~State() {
        if (started) deflateEnd(&z);
    }

    // Runs deflate over the input handed to it, appending its output.
    bool Deflate(int flush) {
        unsigned char out[kChunk];
        int rc = Z_OK;
        do {
            z.next_out = out;
            z.avail_out = sizeof(out);
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            cloud.append(reinterpret_cast<const char*>(out), sizeof(out) - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return z.avail_in == 0;
    }

    void Compress(const uint8_t* piece, size_t size) {
        if (failed) return;
        z.next_in = const_cast<Bytef*>(piece);
        z.avail_in = static_cast<uInt>(size);
        if (!Deflate(Z_NO_FLUSH)) failed = true;
        z.next_in = nullptr;
    }
};

CloudCopyBuilder::CloudCopyBuilder() {
    if (GetCloudStorage() == nullptr) return;
    state_ = std::make_shared<State>();
    state_->cloud.assign(8, '\0');
    state_->started = deflateInit(&state_->z, kCloudCompressionLevel) == Z_OK;
    state_->failed = !state_->started;
    failed_ = state_->failed;
}

CloudCopyBuilder::~CloudCopyBuilder() = default;

CloudFileHash CloudCopyBuilder::Hash() const {
    CloudFileHash hash;
    if (state_ != nullptr) {
        hash.crc = crc_;
        hash.length = static_cast<uint32_t>(length_);
    }
    return hash;
}

void CloudCopyBuilder::Add(const void* data, size_t size) {
    if (state_ == nullptr || done_ || size == 0) return;
    // The caller reuses its buffer: the worker gets a copy of the piece.
    std::unique_ptr<uint8_t[]> piece(new uint8_t[size]);
    std::memcpy(piece.get(), data, size);
    Add(std::move(piece), size);
}

void CloudCopyBuilder::Add(std::unique_ptr<uint8_t[]> piece, size_t size) {
    if (state_ == nullptr || done_ || size == 0 || piece == nullptr) return;
    length_ += size;
    crc_ = ExtendCrc32(crc_, piece.get(), size);
    if (length_ > kMaxCloudFileLength) failed_ = true;
    if (failed_) return;
    // The worker compresses the piece while the caller goes on, and frees it then; the pieces
    // not yet compressed are kept to a few megabytes. (A job must be copyable: the piece is
    // shared, by the job alone.)
    std::shared_ptr<State> state = state_;
    std::shared_ptr<const uint8_t> bytes(piece.release(), std::default_delete<uint8_t[]>());
    QueueCloudWork([state, bytes, size]() { state->Compress(bytes.get(), size); }, size);
    WaitForCloudWorkBelow(kMaxCloudCopyBacklog);
}

bool CloudCopyBuilder::Upload(const char* local, const char* cloudName, CloudFileHash* hash) {
    // Every piece's compression was queued before this: on the worker they have all run.
    if (!OnCloudWorker()) WaitForCloudWork();
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || local == nullptr || cloudName == nullptr || state_ == nullptr || done_) return false;
    DieIfAskedBeforeUpload(cloudName);
    State& s = *state_;
    done_ = true;
    if (length_ > kMaxCloudFileLength) printf("'%s' is too large for the cloud\n", local);
    if (failed_ || s.failed) return false;
    CloudFileHash uploaded;
    uploaded.crc = crc_;
    uploaded.length = static_cast<uint32_t>(length_);
    bool ok = false;
    if (length_ == 0) {
        ok = storage->FileWrite(cloudName, "", 0);
    } else {
        s.z.next_in = nullptr;
        s.z.avail_in = 0;
        if (!s.Deflate(Z_FINISH)) return false;
        unsigned char* header = reinterpret_cast<unsigned char*>(&s.cloud[0]);
        PutLE32(header, uploaded.crc);
        PutLE32(header + 4, uploaded.length);
        ok = s.cloud.size() <= INT32_MAX &&
             storage->FileWrite(cloudName, s.cloud.data(), static_cast<int32_t>(s.cloud.size()));
    }
    std::string().swap(s.cloud);
    if (!ok) return false;
    if (hash != nullptr) *hash = uploaded;
    if (IsRecordedUserFile(local, cloudName)) NoteCopy(cloudName, uploaded, uploaded);
    return true;
}

bool UploadCloudBytes(const std::string& bytes, const char* local, const char* cloudName) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || local == nullptr || cloudName == nullptr) return false;
    if (bytes.size() > kMaxCloudFileLength) {
        printf("'%s' is too large for the cloud (%zu bytes)\n", local, bytes.size());
        return false;
    }
    DieIfAskedBeforeUpload(cloudName);
    std::string cloud;
    if (!bytes.empty() && !EncodeCloudFile(bytes, &cloud)) return false;
    if (cloud.size() > INT32_MAX || !storage->FileWrite(cloudName, cloud.data(), static_cast<int32_t>(cloud.size()))) {
        return false;
    }
    CloudFileHash uploaded;
    uploaded.crc = ExtendCrc32(0, bytes.data(), bytes.size());
    uploaded.length = static_cast<uint32_t>(bytes.size());
    if (IsRecordedUserFile(local, cloudName)) NoteCopy(cloudName, uploaded, uploaded);
    return true;
}

bool UploadCloudFile(const char* local, const char* cloudName, CloudFileHash* hash, bool syncData) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || local == nullptr || cloudName == nullptr) return false;
    DieIfAskedBeforeUpload(cloudName);
    LocalFilePieces file(local);
    if (!file.Opened()) return false;
    const uint32_t size = file.Size();
    CloudFileHash uploaded;
    uploaded.length = size;
    bool ok = false;
    if (size == 0) {
        ok = storage->FileWrite(cloudName, "", 0);
    } else if (size > kMaxCloudFileLength) {
        printf("'%s' is too large for the cloud (%u bytes)\n", local, size);
    } else if (file.Crc(&uploaded.crc) && file.Rewind()) {
        if (const CloudWriteStream_t stream = storage->FileWriteStreamOpen(cloudName)) {
            if (!syncData) storage->FileWriteStreamSkipDataSync(stream);
            ok = EncodePieces(uploaded.crc, size,
                              [&file](unsigned char* buffer, size_t room) { return file.Read(buffer, room); },
                              [storage, stream](const void* piece, size_t n) {
                                  return storage->FileWriteStreamWriteChunk(stream, piece, static_cast<int32_t>(n));
                              });
            ok = ok ? storage->FileWriteStreamClose(stream) : (storage->FileWriteStreamCancel(stream), false);
        }
    }
    if (!ok) return false;
    if (hash != nullptr) *hash = uploaded;
    if (IsRecordedUserFile(local, cloudName)) NoteCopy(cloudName, uploaded, uploaded);
    return true;
}

namespace {

// What a failed download says of the local file: it is kept when there is one; a download
// written beside it first names none that is not there.
std::string KeptNote(const char* local) {
    struct stat st;
    if (lstat(local, &st) != 0) return "nothing is restored";
    return std::string("'") + local + "' is kept";
}

}  // namespace

bool DownloadCloudFile(const char* cloudName, const char* local, uint32_t* crc, CloudFileHash* stated,
                       CloudFileHash* written) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || cloudName == nullptr || local == nullptr || !storage->FileExists(cloudName)) return false;
    const int32_t size = storage->GetFileSize(cloudName);
    CloudFileHash header;
    CloudFileHash made;
    if (size < 0 || static_cast<uint32_t>(size) > kMaxCloudFileLength + kMaxCloudFileLength / 512 + 64) {
        printf("Cloud file '%s' is too large to restore or cannot be read; %s\n", cloudName, KeptNote(local).c_str());
        return false;
    }
    if (size == 0) {
        unsigned char probe = 0;
        CloudFileHash present;
        if (storage->FileRead(cloudName, &probe, 1) != 0) {
            printf("Cloud file '%s' is not the empty file it is listed as; %s\n", cloudName, KeptNote(local).c_str());
            return false;
        }
        if (HashLocalFile(local, &present) && present.length > 0) {
            printf("Cloud file '%s' is empty; it does not replace '%s'\n", cloudName, local);
            return false;
        }
        std::string error;
        if (!WriteFileAtomically(local, "", &error)) {
            printf("Could not restore '%s' from the cloud: %s\n", local, error.c_str());
            return false;
        }
    } else {
        std::string cloud(static_cast<size_t>(size), '\0');
        if (storage->FileRead(cloudName, &cloud[0], size) < size) {
            printf("Cloud file '%s' could not be read whole; %s\n", cloudName, KeptNote(local).c_str());
            return false;
        }
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cloud.data());
        if (size >= 8) {
            header.crc = GetLE32(bytes);
            header.length = GetLE32(bytes + 4);
        }
        if (size < 8 || !CloudLengthPlausible(header.length, static_cast<uint64_t>(size))) {
            printf("Cloud file '%s' is not a cloud copy of a user file; %s\n", cloudName, KeptNote(local).c_str());
            return false;
        }
        // Only a completely written copy replaces the local file.
        AtomicFileWriter out(local);
        if (!out.Open()) {
            printf("Could not restore '%s' from the cloud: %s\n", local, out.error().c_str());
            return false;
        }
        made.length = header.length;
        const bool decoded = DecodeStream(
            bytes + 8, cloud.size() - 8, header.length,
            [&out](const void* piece, size_t n) { return out.Write(piece, n); }, &made.crc);
        if (!decoded) {
            out.Discard();
            printf("Cloud file '%s' is damaged; %s\n", cloudName, KeptNote(local).c_str());
            return false;
        }
        if (!out.Commit()) {
            printf("Could not restore '%s' from the cloud: %s\n", local, out.error().c_str());
            return false;
        }
        if (crc != nullptr) *crc = header.crc;
    }
    if (stated != nullptr) *stated = header;
    if (written != nullptr) *written = made;
    if (IsRecordedUserFile(local, cloudName)) NoteCopy(cloudName, made, header);
    return true;
}

bool DeleteCloudFile(const char* cloudName) {
    StoreRemoteStorage* storage = GetCloudStorage();
    if (storage == nullptr || cloudName == nullptr || !storage->FileExists(cloudName)) return false;
    if (!storage->FileDelete(cloudName)) return false;
    if (RecordCopies) {
        CloudSyncRecord record = CloudSyncRecord::Load();
        if (record.Find(cloudName) != nullptr) {
            record.Erase(cloudName);
            record.Save();
        }
    }
    return true;
}
