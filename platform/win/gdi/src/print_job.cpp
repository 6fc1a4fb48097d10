// Printer DCs writing PDF files, documents, pages and the abort procedure.
#include "print_job.h"

#include <cairo-pdf.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/file_links.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace wingdi {
namespace {

// Turns drawing on a printer DC into a PDF file. CreatePrinterDC settles paper and resolution;
// StartDoc checks the output path, creates a temporary file beside it and gives the DC a PDF
// surface. StartPage and EndPage bracket each page, and EndDoc finishes the surface and puts the
// temporary file in the output's place. The DC's PrintJob holds the state, and its documentOpen
// and pageOpen flags decide which calls are accepted. Failure counts shared by the whole process
// let tests force errors.
struct Failures {
  int startDoc = 0, startPage = 0, endPage = 0;
  int printerError = 0;
};

Failures& Injected() {
  static Failures failures;
  return failures;
}

// Each call uses up one requested failure, so a count of 2 fails two calls and lets the third
// through.
bool Consume(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

// Paper size in millimetres from a name or "<w>x<h>".
bool PaperSize(const char* name, double* width, double* height) {
  struct Named {
    const char* name;
    double w, h;
  };
  static const Named kPapers[] = {{"A3", 297, 420},
                                  {"A4", 210, 297},
                                  {"A5", 148, 210},
                                  {"Letter", 215.9, 279.4},
                                  {"Legal", 215.9, 355.6}};
  for (const Named& paper : kPapers) {
    if (strcasecmp(paper.name, name) == 0) {
      *width = paper.w;
      *height = paper.h;
      return true;
    }
  }
  double w = 0, h = 0;
  // Each side must be 10 to 2000 mm; otherwise the caller's values stay untouched.
  if (std::sscanf(name, "%lfx%lf", &w, &h) == 2 && w >= 10 && h >= 10 && w <= 2000 && h <= 2000) {
    *width = w;
    *height = h;
    return true;
  }
  return false;
}

// Paper, orientation and resolution of a DEVMODE, each field only when
// dmFields names it, it lies within dmSize and its value makes sense.
void ApplyDevMode(const DEVMODE& mode, double* widthMm, double* heightMm, int* dpi) {
  // Works out where the field ends within the structure, so a field beyond the caller's dmSize is
  // ignored even if its flag is set.
  auto holds = [&](const void* field, size_t size, DWORD flag) {
    const size_t end =
        static_cast<size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&mode)) + size;
    return end <= mode.dmSize && (mode.dmFields & flag);
  };
  if (!holds(&mode.dmFields, sizeof mode.dmFields, ~0u)) return;
  struct PaperCode {
    short code;
    const char* name;
  };
  static const PaperCode kCodes[] = {{DMPAPER_LETTER, "Letter"},
                                     {DMPAPER_LEGAL, "Legal"},
                                     {DMPAPER_A3, "A3"},
                                     {DMPAPER_A4, "A4"},
                                     {DMPAPER_A5, "A5"}};
  if (holds(&mode.dmPaperSize, sizeof mode.dmPaperSize, DM_PAPERSIZE))
    for (const PaperCode& paper : kCodes)
      if (paper.code == mode.dmPaperSize) PaperSize(paper.name, widthMm, heightMm);
  // An explicit length or width comes after the paper code and so overrides it. The unit is a
  // tenth of a millimetre: 2970 gives 297 mm, and values below 100 are ignored.
  if (holds(&mode.dmPaperLength, sizeof mode.dmPaperLength, DM_PAPERLENGTH) && mode.dmPaperLength >= 100)
    *heightMm = mode.dmPaperLength / 10.0;
  if (holds(&mode.dmPaperWidth, sizeof mode.dmPaperWidth, DM_PAPERWIDTH) && mode.dmPaperWidth >= 100)
    *widthMm = mode.dmPaperWidth / 10.0;
  // Comes after the other size steps, so it turns whatever size they gave: A4 becomes 297 by 210.
  // Paper already wider than high is left alone.
  if (holds(&mode.dmOrientation, sizeof mode.dmOrientation, DM_ORIENTATION) &&
      mode.dmOrientation == DMORIENT_LANDSCAPE && *widthMm < *heightMm)
    std::swap(*widthMm, *heightMm);
  // Negative qualities are named levels, not dpi, so only a positive one counts. The Y resolution
  // is used when this gives none.
  if (holds(&mode.dmPrintQuality, sizeof mode.dmPrintQuality, DM_PRINTQUALITY) && mode.dmPrintQuality > 0)
    *dpi = mode.dmPrintQuality;
  else if (holds(&mode.dmYResolution, sizeof mode.dmYResolution, DM_YRESOLUTION) && mode.dmYResolution > 0)
    *dpi = mode.dmYResolution;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  // A trailing slash means a folder even when nothing exists there, so CheckedOutput reports a
  // missing path instead of creating a file.
  return (!path.empty() && path.back() == '/') || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// A file name made of the document name's letters, digits, '-', '_' and '.'.
std::string FileNameFor(const char* docName) {
  // Leading dots are dropped after the replacement, so "../My doc" becomes "_My_doc" and can't
  // name another folder or a hidden file.
  std::string name;
  for (const char* p = docName ? docName : ""; *p && name.size() < 64; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    name += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
  }
  while (!name.empty() && name[0] == '.') name.erase(0, 1);
  return name.empty() ? "document" : name;
}

std::string UniqueIn(const std::string& folder, const std::string& base) {
  std::string dir = folder.back() == '/' ? folder : folder + "/";
  std::string path = dir + base + ".pdf";
  // Tries Report.pdf, then Report-2.pdf, Report-3.pdf and so on.
  for (int n = 2; access(path.c_str(), F_OK) == 0 && n < 10000; ++n)
    path = dir + base + "-" + std::to_string(n) + ".pdf";
  return path;
}

// Temporary files of a job are named "<output>.prn-<pid>-XXXXXX".
constexpr char kTempMark[] = ".prn-";

std::string TempPathFor(const std::string& output) {
  // The file sits in the output's own folder, so that Deliver can rename it within one file
  // system. The process id lets RemoveStaleTemporaries tell whether its job can still be running.
  return output + kTempMark + std::to_string(getpid()) + "-XXXXXX";
}

// Removes the temporary files that jobs of ended processes left in `folder`.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const char* mark = strstr(entry->d_name, kTempMark);
    if (!mark) continue;
    char* end = nullptr;
    long pid = strtol(mark + sizeof kTempMark - 1, &end, 10);
    // Needs a positive id, a dash and exactly six more characters: a.pdf.prn-812-x1Y2z3 qualifies
    // with id 812. Files of this process are skipped, as another of its DCs may still be printing.
    if (pid <= 0 || *end != '-' || strlen(end + 1) != 6 || pid == getpid()) continue;
    // Signal 0 only asks whether the process exists. ESRCH alone proves it has ended; a permission
    // error means it is still there.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat info;
    // lstat doesn't follow links, so a symbolic link with a matching name stays, as do other
    // users' files.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
      unlink(path.c_str());
  }
  closedir(dir);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  // "a.pdf" gives ".", "/a.pdf" gives "/" and "/tmp/a.pdf" gives "/tmp".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// True when nobody may write the file or folder, or this process may not.
bool IsReadOnly(const std::string& path, const struct stat& info) {
  // The mode bits are tested separately because root passes access even on a file without a write
  // bit.
  return (info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

// The file a document goes to, with its links followed; empty (and the
// last error naming the cause) when it must not be written: a device or any
// other file that is not regular, a read-only file, or a folder that cannot
// be written or does not exist.
std::string CheckedOutput(std::string output, const char* docName) {
  struct stat info;
  if (IsFolder(output)) {
    if (stat(output.c_str(), &info) != 0) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return "";
    }
    if (IsReadOnly(output, info)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return "";
    }
    output = UniqueIn(output, FileNameFor(docName));
  }
  // With the links resolved here, the temporary file and the rename apply to the real file, and a
  // link that led to it survives.
  output = win::FollowLinks(output);
  if (lstat(output.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      SetLastError(S_ISDIR(info.st_mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_DEVICE);
      return "";
    }
    if (IsReadOnly(output, info)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return "";
    }
  } else if (errno != ENOENT) {
    // A file that doesn't exist yet (ENOENT) is fine; any other lstat failure ends up here.
    SetLastError(ERROR_ACCESS_DENIED);
    return "";
  }
  std::string folder = FolderOf(output);
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return "";
  }
  // Even an existing output needs a writable folder, because the temporary file is created there.
  if (IsReadOnly(folder, info)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return "";
  }
  return output;
}

// Copies the finished temporary file over the output in place, for an
// output whose owner a new file could not keep.
bool CopyInPlace(const std::string& temp, const std::string& output) {
  int from = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  int to = open(output.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  bool ok = from >= 0 && to >= 0;
  char chunk[65536];
  while (ok) {
    ssize_t n = read(from, chunk, sizeof chunk);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A short write counts as a failure.
    ok = write(to, chunk, static_cast<size_t>(n)) == n;
  }
  // fsync stands first so that it runs whatever ok holds, and the comma keeps close under the same
  // condition.
  if (to >= 0) ok = fsync(to) == 0 && ok, close(to);
  if (from >= 0) close(from);
  std::remove(temp.c_str());
  return ok;
}

// Puts the finished temporary file in the output's place; an output that
// exists keeps its mode and owner.
bool Deliver(const std::string& temp, const std::string& output) {
  int fd = open(temp.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  struct stat info;
  if (ok && lstat(output.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) ok = false;
    // A rename would cut the output off from its other hard links or change an owner this process
    // can't set, so such a file is overwritten in place.
    if (ok && (fchown(fd, info.st_uid, info.st_gid) != 0 || info.st_nlink > 1)) {
      close(fd);
      return CopyInPlace(temp, output);
    }
    // The mode is set after the owner, because changing the owner can clear the set-user-id and
    // set-group-id bits.
    if (ok) ok = fchmod(fd, info.st_mode & 07777) == 0;
  }
  close(fd);
  if (!ok || std::rename(temp.c_str(), output.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

PrintJob* JobOf(HDC handle, DeviceContext** out) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !dc->job) return nullptr;
  *out = dc;
  return dc->job.get();
}

bool CallAbortProc(HDC handle, PrintJob& job) {
  // Without a procedure the job goes on as long as no printer error is set.
  if (!job.abortProc) return Injected().printerError == 0;
  return job.abortProc(handle, Injected().printerError) != FALSE;
}

void CloseSurface(DeviceContext& dc) {
  if (!dc.surface) return;
  // Finishing makes Cairo write out the rest of the PDF, so the file must not be delivered or
  // removed before this.
  cairo_surface_finish(dc.surface);
  dc.SetSurface(nullptr, false, 0, 0, 0, 0);
}

}  // namespace

HDC CreatePrinterDC(LPCSTR /*driver*/, LPCSTR device, LPCSTR port, const void* devMode) {
  if (!device || !*device) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  char paper[64];
  GetProfileString(device, "Paper", "A4", paper, sizeof paper);
  double widthMm = 210, heightMm = 297;
  int dpi = static_cast<int>(GetProfileInt(device, "Resolution", 600));
  // The profile's paper must be valid even if the DEVMODE then replaces it.
  if (!PaperSize(paper, &widthMm, &heightMm)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (devMode) ApplyDevMode(*static_cast<const DEVMODE*>(devMode), &widthMm, &heightMm, &dpi);
  if (dpi < 72 || dpi > 2400) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Printer;
  dc->caps.technology = DT_RASPRINTER;
  dc->caps.dpiX = dc->caps.dpiY = dpi;
  // Fractions of a pixel are dropped: A4 at 600 dpi is 4960 by 7015.
  dc->caps.width = static_cast<int>(widthMm * dpi / 25.4);
  dc->caps.height = static_cast<int>(heightMm * dpi / 25.4);
  dc->caps.bitsPerPixel = 24;
  dc->targetBits = 24;
  // PDF units are 1/72 inch, so at 600 dpi one device pixel is 0.12 units.
  dc->vectorScale = 72.0 / dpi;
  dc->job = std::make_unique<PrintJob>();
  dc->job->port = port ? port : "";
  return AddDC(std::move(dc));
}

// Needs a DC with a job. With no document open it does nothing, so calling it twice does no harm.
void AbortPrintJob(DeviceContext& dc) {
  PrintJob& job = *dc.job;
  if (!job.documentOpen) return;
  CloseSurface(dc);
  if (!job.tempPath.empty()) std::remove(job.tempPath.c_str());
  job.tempPath.clear();
  job.documentOpen = false;
  job.pageOpen = false;
}

}  // namespace wingdi

using namespace wingdi;

extern "C" {

int StartDoc(HDC handle, const DOCINFO* info) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job || job->documentOpen) return SP_ERROR;
  // Taken after the state check, so a call that is refused anyway doesn't use up an injected
  // failure.
  if (Consume(Injected().startDoc)) return SP_ERROR;
  std::string output = info && info->lpszOutput ? info->lpszOutput : job->port;
  if (output.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  output = CheckedOutput(output, info ? info->lpszDocName : nullptr);
  if (output.empty()) return SP_ERROR;
  RemoveStaleTemporaries(FolderOf(output));
  std::string temp = TempPathFor(output);
  // mkstemp fills in the X's and creates the file, so the name stays taken after the close and
  // Cairo can open it by name.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    SetLastError(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  close(fd);
  // Converts the page back to points: 4960 pixels at 600 dpi are 595.2.
  double w = dc->caps.width * 72.0 / dc->caps.dpiX, h = dc->caps.height * 72.0 / dc->caps.dpiY;
  cairo_surface_t* pdf = cairo_pdf_surface_create(temp.c_str(), w, h);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    std::remove(temp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return SP_ERROR;
  }
  if (info && info->lpszDocName)
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
  dc->SetSurface(pdf, true, 0, 0, dc->caps.width, dc->caps.height);
  job->outputPath = output;
  job->tempPath = temp;
  job->documentOpen = true;
  job->pages = 0;
  static int jobNumber = 0;
  // Numbers start at 1 and are shared by all DCs.
  return ++jobNumber;
}

int StartPage(HDC handle) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job || !job->documentOpen) return SP_ERROR;
  if (Consume(Injected().startPage)) return SP_ERROR;
  job->pageOpen = true;
  return 1;
}

int EndPage(HDC handle) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job || !job->documentOpen || !job->pageOpen) return SP_ERROR;
  // An injected failure leaves the page open, so EndPage can be called again.
  if (Consume(Injected().endPage)) return SP_ERROR;
  if (dc->cairo)
    cairo_show_page(dc->cairo);
  else
    cairo_surface_show_page(dc->surface);
  job->pageOpen = false;
  ++job->pages;
  // A refusal throws away the whole document with its earlier pages, not just this page.
  if (!CallAbortProc(handle, *job)) {
    AbortPrintJob(*dc);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC handle) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job || !job->documentOpen) return SP_ERROR;
  if (job->pageOpen) {
    int ended = EndPage(handle);
    // After SP_ERROR the document is still open, but after SP_APPABORT it is already gone.
    if (ended <= 0) return ended;
  }
  // Asked once more for the document, so ending it with a page open calls the abort procedure
  // twice.
  if (!CallAbortProc(handle, *job)) {
    AbortPrintJob(*dc);
    return SP_APPABORT;
  }
  bool ok = cairo_surface_status(dc->surface) == CAIRO_STATUS_SUCCESS;
  CloseSurface(*dc);
  job->documentOpen = false;
  if (!ok || !Deliver(job->tempPath, job->outputPath)) {
    std::remove(job->tempPath.c_str());
    job->tempPath.clear();
    return SP_OUTOFDISK;
  }
  job->tempPath.clear();
  // Set only after delivery, so an aborted or failed job leaves the previous name in place.
  job->lastFile = job->outputPath;
  return 1;
}

int AbortDoc(HDC handle) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job || !job->documentOpen) return SP_ERROR;
  AbortPrintJob(*dc);
  return 1;
}

int SetAbortProc(HDC handle, ABORTPROC proc) {
  DeviceContext* dc = nullptr;
  PrintJob* job = JobOf(handle, &dc);
  if (!job) return SP_ERROR;
  // Can be set before StartDoc and stays in force for later documents on this DC; null removes it.
  job->abortProc = proc;
  return 1;
}

}  // extern "C"

namespace win {

void FailPrintingForTesting(PrintOp op, int count) {
  // The new count replaces what is left of the old one, so 0 switches the failure off.
  Failures& f = Injected();
  switch (op) {
    case PrintOp::StartDoc:
      f.startDoc = count;
      break;
    case PrintOp::StartPage:
      f.startPage = count;
      break;
    case PrintOp::EndPage:
      f.endPage = count;
      break;
  }
}

void SetPrinterErrorForTesting(int error) { Injected().printerError = error; }

const char* LastPrintedFile(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  // The pointer refers to the job's own string, so it must be copied before the next document ends
  // or the DC is deleted.
  return dc && dc->job ? dc->job->lastFile.c_str() : "";
}

}  // namespace win
