#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "trimwell/Trimwell_Statm.h"

namespace {

using MemoryFunction = double (*)();

class Trimwell : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(QV_BINARY_DIR "/libTrimwell.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    get_mem_ = reinterpret_cast<MemoryFunction>(dlsym(library_, "varnel_oks_get_mem"));
    clean_ = reinterpret_cast<MemoryFunction>(dlsym(library_, "varnel_oks_clean"));
    ASSERT_NE(get_mem_, nullptr);
    ASSERT_NE(clean_, nullptr);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }
  void* library_ = nullptr;
  MemoryFunction get_mem_ = nullptr;
  MemoryFunction clean_ = nullptr;
};

int OpenDescriptors() {
  int n = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (fds && readdir(fds)) ++n;
  if (fds) closedir(fds);
  return n;
}

TEST_F(Trimwell, ExportsOnlyItsTwoFunctions) {
  // The helpers inside are not part of its interface.
  EXPECT_EQ(dlsym(library_, "PageOutPrivateMappings"), nullptr);
  EXPECT_EQ(dlsym(library_, "_ZN12_GLOBAL__N_122PageOutPrivateMappingsEv"), nullptr);
}

// Under AddressSanitizer freed blocks stay in its quarantine, outside the allocator that
// a trim reaches: the figure cannot shrink there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN_ALLOCATOR 1
#endif

TEST_F(Trimwell, TrimmingShrinksTheWorkingSet) {
#ifdef QV_ASAN_ALLOCATOR
  GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks";
#endif
  // Pages to trim: many small blocks (below the allocator's own mapping size), written
  // and freed again, stay with the allocator until they are trimmed.
  std::vector<char*> blocks;
  for (int i = 0; i < 64 * 1024; ++i) {
    char* b = static_cast<char*>(std::malloc(1000));
    std::memset(b, i & 0xFF, 1000);
    blocks.push_back(b);
  }
  // A block kept above them stops the allocator from giving them back by itself.
  char* fence = static_cast<char*>(std::malloc(1000));
  std::memset(fence, 1, 1000);
  for (char* b : blocks) std::free(b);
  const double before = get_mem_();
  EXPECT_GT(before, 64.0 * 1000 * 1000);
  EXPECT_EQ(clean_(), 1);
  const double after = get_mem_();
  EXPECT_GT(after, 0);
  // Most of the 64 MB freed comes out of the working set.
  EXPECT_LT(after, before - 32.0 * 1000 * 1000);
  std::free(fence);
}

TEST_F(Trimwell, ManyCallsLeaveNoOpenFiles) {
  const int open = OpenDescriptors();
  for (int i = 0; i < 200; ++i) {
    get_mem_();
    clean_();
  }
  EXPECT_EQ(OpenDescriptors(), open);
}

TEST(TrimwellStatm, ResidentCountsAreSixtyFourBit) {
  // 600000 pages of 4 KiB: above 2 GiB, still positive and exact.
  EXPECT_EQ(trimwell::ResidentBytesFromStatm("1000000 600000 300 20 0 5000 0\n", 4096), 2457600000.0);
  EXPECT_EQ(trimwell::ResidentBytesFromStatm("5000000000 4000000000 0 0 0 0 0", 4096), 16384000000000.0);
  EXPECT_EQ(trimwell::ResidentBytesFromStatm("", 4096), 0);
  EXPECT_EQ(trimwell::ResidentBytesFromStatm("1000", 4096), 0);
}

}  // namespace
