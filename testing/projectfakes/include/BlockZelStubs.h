// The block builder methods that the stand-in block builders of the tests do not serve: each
// answers E_NOTIMPL. Used inside the class body of a fake IBlockZel.
#pragma once

#define ZEL_FAKE_BLOCKZEL_UNSERVED_METHODS                                                                             \
    HRESULT ParseExtendedDBArea1(LONG, const BYTE*, LONG, BYTE**, LONG*, BYTE**, LONG*, BYTE**, LONG*) override        \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT AuthorizePOU(IBlockZelRetrieve*, IBlockZelStore*, ISigZelServer*, LONG, LONG, LONG, const BYTE*) override  \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT GetBlockTimestamps(const BYTE*, LONG, sBLOCKZel_TIMESTAMP*, sBLOCKZel_TIMESTAMP*) override                 \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT UpdateDB(BYTE**, LONG*, const BYTE*, LONG, BOOL) override                                                  \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT GenProgramOffsets(IBlockZelRetrieve*, ISigZelServer*, LONG, LONG, sBLOCKZel_INST_INFO**, LONG*) override   \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT ComposeBlock(LONG, LONG, LONG, LONG, BOOL, const BYTE*, LONG, const BYTE*, LONG, BYTE**, LONG*) override   \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }                                                                                                                  \
    HRESULT CalcBlockSizes(IBlockZelRetrieve*, ISigZelServer*, LONG, LONG, LONG*, LONG*, LONG*) override               \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }
