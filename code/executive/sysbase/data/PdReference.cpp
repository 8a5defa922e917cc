// PdReference: the building constructors and the id of a use.
#include "Sysbase/data/PdReference.h"

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_LAD_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId), m_eKind(XR_PATH_LAD), m_Id(path.m_Pou), m_nFirst(path.m_nNetwork),
      m_nSecond(path.m_nCell)
{
}

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_STL_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId), m_eKind(XR_PATH_STL), m_Id(path.m_Pou), m_nFirst(path.m_nNetwork),
      m_nSecond(path.m_nLine)
{
}

PdReference::PdReference(WORD nInstId, WORD nSubId, const XR_FBD_PATH& path)
    : m_nInstId(nInstId), m_nSubId(nSubId), m_eKind(XR_PATH_FBD), m_Id(path.m_Pou), m_nFirst(path.m_nNetwork),
      m_nSecond(path.m_nCell)
{
}

PdReference::PdReference(DWORD nValue, const XR_DB_PATH& path)
    : m_nInstId(nValue), m_eKind(XR_PATH_DB), m_Id(path.m_DataBlock), m_nFirst(path.m_nLine)
{
}

XR_PATH_UNION PdReference::GetPath() const
{
    XR_PATH_UNION path;
    path.m_eKind = m_eKind;
    switch (m_eKind)
    {
    case XR_PATH_LAD:
        path.m_Lad.m_Pou = m_Id;
        path.m_Lad.m_nNetwork = static_cast<WORD>(m_nFirst);
        path.m_Lad.m_nCell = static_cast<WORD>(m_nSecond);
        break;
    case XR_PATH_STL:
        path.m_Stl.m_Pou = m_Id;
        path.m_Stl.m_nNetwork = m_nFirst;
        path.m_Stl.m_nLine = m_nSecond;
        break;
    case XR_PATH_FBD:
        path.m_Fbd.m_Pou = m_Id;
        path.m_Fbd.m_nNetwork = static_cast<WORD>(m_nFirst);
        path.m_Fbd.m_nCell = static_cast<WORD>(m_nSecond);
        break;
    case XR_PATH_DB:
        path.m_Db.m_DataBlock = m_Id;
        path.m_Db.m_nLine = m_nFirst;
        break;
    default:
        break;
    }
    return path;
}

Pd_ID PdReference::GetPd_IDPath() const
{
    switch (m_eKind)
    {
    case XR_PATH_LAD:
    case XR_PATH_STL:
    case XR_PATH_FBD:
    case XR_PATH_DB:
        return m_Id;
    default:
        return Pd_ID();
    }
}
