// Helpers of the developer-tool tests: a scratch working folder (the tools write to paths
// relative to the working directory) and whole-file reads.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace herr {

// A fresh temporary folder that is the working directory while the object lives; the
// previous working directory comes back and the folder is removed afterwards.
class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    char plantilla[] = "/tmp/quorvin-tools-XXXXXX";
    const char* r = mkdtemp(plantilla);
    EXPECT_NE(r, nullptr);
    ruta_ = r ? r : "/tmp";
    char actual[PATH_MAX];
    anterior_ = getcwd(actual, sizeof actual) ? actual : "/";
    EXPECT_EQ(0, chdir(ruta_.c_str()));
  }
  ~CarpetaTemporal() {
    if (chdir(anterior_.c_str()) != 0) perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(ruta_, ec);
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

  const std::string& Ruta() const { return ruta_; }
  // Creates a folder (and its parents) inside this one.
  void Crea(const char* sub) const { std::filesystem::create_directories(ruta_ + "/" + sub); }

 private:
  std::string ruta_, anterior_;
};

inline bool Existe(const std::string& ruta) { return std::filesystem::exists(ruta); }

inline std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> v;
  std::stringstream s(texto);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Everything a function writes to a stream, read back from a temporary file.
template <typename F>
std::string Captura(F escribe) {
  FILE* f = tmpfile();
  if (!f) return "";
  escribe(f);
  std::string texto;
  long n = ftell(f);
  if (n > 0) {
    texto.resize(size_t(n));
    rewind(f);
    texto.resize(fread(&texto[0], 1, size_t(n), f));
  }
  fclose(f);
  return texto;
}

}  // namespace herr
