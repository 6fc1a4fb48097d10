/*
 * Checks DiskIO_Write on real descriptors: a temporary file is read back for the successes, while
 * non-handles, a read-only descriptor and a full device must give 0.
 */
#include <diskio/diskio.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string ReadAll(const char* path) {
  std::string all;
  FILE* file = fopen(path, "rb");
  if (!file) return all;
  char buffer[256];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) all.append(buffer, n);
  fclose(file);
  return all;
}

TEST(DiskIoTest, WritesWholeTextsInOrder) {
  char path[] = "/tmp/diskioXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string big(200000, 'x');
  EXPECT_NE(DiskIO_Write(fd, "go\r\n"), 0);
  EXPECT_NE(DiskIO_Write(fd, big.c_str()), 0);
  EXPECT_NE(DiskIO_Write(fd, "\xAB\xBB"), 0) << "bytes above 0x7F pass unchanged";
  close(fd);
  // Comparing the whole file shows that each call went on where the last one ended, with no byte
  // lost, doubled or translated.
  EXPECT_EQ(ReadAll(path), "go\r\n" + big + "\xAB\xBB");
  unlink(path);
}

TEST(DiskIoTest, RefusesNonHandlesAndFailedWrites) {
  EXPECT_EQ(DiskIO_Write(0, "text"), 0);
  EXPECT_EQ(DiskIO_Write(-1, "text"), 0);
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(DiskIO_Write(fd, "text"), 0) << "a read-only descriptor cannot be written";
  EXPECT_EQ(DiskIO_Write(fd, nullptr), 0);
  close(fd);
  int full = open("/dev/full", O_WRONLY);
  // A system without this device skips the check rather than failing it.
  if (full >= 0) {
    EXPECT_EQ(DiskIO_Write(full, "text"), 0) << "a full device reports the loss";
    close(full);
  }
}

}  // namespace
