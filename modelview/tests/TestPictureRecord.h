// The record a client item of the in-process test picture writes: the data
// block of an embedded object as the database keeps it.
#pragma once

#include <afxolecont.h>
#include <testpicture.h>

#include <gtest/gtest.h>

#include <vector>

namespace repstest {

inline std::vector<BYTE> PictureRecord() {
  COleClientItem item;
  EXPECT_TRUE(item.CreateNewItem(kest::oletest::CLSID_TestPicture));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    item.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  item.Release();
  return bytes;
}

}  // namespace repstest
