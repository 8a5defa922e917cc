// Tests of the object base (run-time classes, IsKindOf, creation by class),
// the exceptions, the dump context, the debug macros and the chain of
// extension libraries.
#include "afx/CObject.h"

#include "afx/AfxDebug.h"
#include "afx/AfxModule.h"
#include "afx/CDumpContext.h"
#include "afx/CFile.h"

#include "AfxTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace
{

class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
};

class CCircle final : public CShape
{
    DECLARE_DYNCREATE(CCircle)
public:
    int m_radius = 3;
};

class CSquare final : public CShape
{
    DECLARE_DYNAMIC(CSquare)
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)
IMPLEMENT_DYNAMIC(CSquare, CShape)

TEST(CObjectTest, RunTimeClassesAndIsKindOf)
{
    CCircle circle;
    const CObject& object = circle;
    EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "CCircle");
    struct Case
    {
        const CRuntimeClass* pClass;
        bool isKind;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CCircle), true},  {RUNTIME_CLASS(CShape), true}, {RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(CSquare), false}, {RUNTIME_CLASS(CFile), false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.IsKindOf(c.pClass) != FALSE, c.isKind);
    EXPECT_TRUE(RUNTIME_CLASS(CSquare)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CSquare)));

    std::unique_ptr<CObject> created(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(static_cast<CCircle*>(created.get())->m_radius, 3);
    EXPECT_EQ(RUNTIME_CLASS(CSquare)->CreateObject(), nullptr);
}

TEST(CObjectTest, ExceptionsThrownAsPointers)
{
    EXPECT_EQ(ThrownClass([] { AfxThrowInvalidArgException(); }), RUNTIME_CLASS(CInvalidArgException));
    EXPECT_EQ(ThrownClass([] { AfxThrowArchiveException(CArchiveException::endOfFile); }),
              RUNTIME_CLASS(CArchiveException));
    EXPECT_EQ(ThrownClass([] { AfxThrowFileException(CFileException::diskFull); }), RUNTIME_CLASS(CFileException));
    // The memory exception is shared: deleting it twice is harmless.
    CException* first = nullptr;
    CException* second = nullptr;
    try
    {
        AfxThrowMemoryException();
    }
    catch (CException* e)
    {
        first = e;
        e->Delete();
    }
    try
    {
        AfxThrowMemoryException();
    }
    catch (CMemoryException* e)
    {
        second = e;
        e->Delete();
    }
    EXPECT_EQ(first, second);
    char text[8];
    EXPECT_TRUE(first->GetErrorMessage(text, sizeof text)); // cut to the buffer
    EXPECT_STREQ(text, "Out of ");
}

TEST(CObjectTest, DumpContextWritesToStreamAndFile)
{
    std::ostringstream stream;
    CDumpContext dc(stream);
    CString name("pump");
    dc << "n=" << 5 << " u=" << 7u << " w=" << WORD{9} << " b=" << BYTE{200} << " l=" << -3L << " s=" << name
       << " d=" << 0.5 << "\n";
    EXPECT_EQ(stream.str(), "n=5 u=7 w=9 b=200 l=-3 s=pump d=0.500000\n");

    stream.str("");
    CSquare square;
    dc << &square;
    EXPECT_EQ(stream.str().rfind("a CSquare at ", 0), 0u);

    stream.str("");
    const BYTE bytes[] = {0x01, 0xAB, 0xFF};
    dc.HexDump(">", bytes, 3, 2);
    EXPECT_EQ(stream.str(), "> 01 AB\n> FF\n");

    CMemFile file;
    CDumpContext fileDc(&file);
    fileDc << "to file";
    fileDc.Flush();
    EXPECT_EQ(file.GetLength(), 7u);
}

TEST(CObjectTest, AssertReportsAndContinues)
{
    int evaluated = 0;
    VERIFY(++evaluated == 1);
    EXPECT_EQ(evaluated, 1);
#ifndef NDEBUG
    ::testing::internal::CaptureStderr();
    ASSERT(evaluated == 2);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("ASSERT failed: evaluated == 2"), std::string::npos);
#endif
}

bool InChain(const CDynLinkLibrary* pLibrary)
{
    const auto chain = AfxGetDynLinkLibraries();
    return std::find(chain.begin(), chain.end(), pLibrary) != chain.end();
}

TEST(AfxModuleTest, LibrariesJoinAndLeaveTheChain)
{
    static int s_anchor;
    const auto hModule = reinterpret_cast<HINSTANCE>(&s_anchor);

    AFX_EXTENSION_MODULE failed;
    EXPECT_FALSE(AfxInitExtensionModule(failed, nullptr));
    EXPECT_FALSE(failed.bInitialized);

    AFX_EXTENSION_MODULE module;
    ASSERT_TRUE(AfxInitExtensionModule(module, hModule));
    EXPECT_TRUE(AfxInitExtensionModule(module, hModule));
    EXPECT_EQ(module.hModule, hModule);
    {
        CDynLinkLibrary first(module);
        auto second = std::make_unique<CDynLinkLibrary>(module);
        EXPECT_TRUE(InChain(&first));
        EXPECT_EQ(AfxGetDynLinkLibraries().front(), second.get());
        second.reset();
        EXPECT_TRUE(InChain(&first));
        EXPECT_EQ(first.m_hModule, hModule);
        AfxTermExtensionModule(module, TRUE);
        EXPECT_FALSE(InChain(&first));
    }
    EXPECT_FALSE(module.bInitialized);
}

} // namespace
