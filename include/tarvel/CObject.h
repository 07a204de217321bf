// CObject: the root of the record classes shared with hosts.
#ifndef TARVEL_COBJECT_H
#define TARVEL_COBJECT_H

class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;
};

#endif  // TARVEL_COBJECT_H
