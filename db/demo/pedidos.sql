-- The demo's order side in the ERP: order 9001, once imported, is invoiced in the ERP, so the
-- ERP queues its invoiced status with the invoice and its XML for the hub. (The feed brings the
-- demo orders 9001 to 9005; the status push and the payment check follow them.)
INSERT INTO VTQTBL_STATUSPEDIDO_ANYMARKET (CODFILASTATUS, DTINCLUSAO, NUMPEDRCA, NUMPEDCLI, NUMPED, NUMTRANSVENDA,
                                           CODCLI, POSICAO, STATUS, COMANDOREQUEST, NUMNOTA, SERIE, CHAVENFE,
                                           DTA_HORAENVIOSEFAZ, VLTOTAL, XMLNFE)
VALUES (1, LOCALTIMESTAMP(0), 9001, 'VB-1234567890', NULL, 120001, NULL, 'F', 'FATURADO',
        '{"accessKey": "35240512345678000190550010000001231000001234", "series": "1", "number": "123", '
        || '"date": "2024-05-21T10:00:00-03:00", "linkNfe": ""}',
        123, '1', '35240512345678000190550010000001231000001234', '2024-05-21 10:00:00', 249.8,
        '<?xml version="1.0" encoding="UTF-8"?>' || chr(10)
        || '<nfeProc versao="4.00"><NFe><infNFe Id="NFe35240512345678000190550010000001231000001234">'
        || '<dest><xNome>José D''Ávila Conceição</xNome><enderDest><xLgr>Rua das Acácias</xLgr><nro>S/N</nro>'
        || '</enderDest></dest></infNFe></NFe></nfeProc>');
