// PdReference: the building constructors and the id of a use.
#include "Sysbase/data/PdReference.h"

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_LAD_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId)
{
    m_Path.m_eKind = XR_PATH_LAD;
    m_Path.m_Lad = path;
}

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_STL_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId)
{
    m_Path.m_eKind = XR_PATH_STL;
    m_Path.m_Stl = path;
}

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_FBD_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId)
{
    m_Path.m_eKind = XR_PATH_FBD;
    m_Path.m_Fbd = path;
}

PdReference::PdReference(DWORD nValue, const XR_DB_PATH& path) : m_nInstId(nValue)
{
    m_Path.m_eKind = XR_PATH_DB;
    m_Path.m_Db = path;
}

Pd_ID PdReference::GetPd_IDPath() const
{
    switch (m_Path.m_eKind)
    {
    case XR_PATH_LAD:
        return m_Path.m_Lad.m_Pou;
    case XR_PATH_STL:
        return m_Path.m_Stl.m_Pou;
    case XR_PATH_FBD:
        return m_Path.m_Fbd.m_Pou;
    case XR_PATH_DB:
        return m_Path.m_Db.m_DataBlock;
    default:
        return Pd_ID();
    }
}
