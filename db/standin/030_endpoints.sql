-- Configuration rows. The endpoints point at the marketplace simulator on loopback; tests and the
-- demo rewrite the address to their simulator's port with one UPDATE of URL and BASEURL.
INSERT INTO VTQTBL_ROTINACONFIG_ANYMARKET
  (CODCONFIG, ATIVO, CODFILIAL, NUMREGIAO, CODUSUR, CODPLPAG, CODCOB, CODATIV1, CODPRACA)
VALUES (1, 'S', '1', 1, 1, 1, 'D', 1, 1);

INSERT INTO VTQTBL_APICONFIG_ANYMARKET (CODAPICONFIG, BASEURL, ATIVO)
VALUES (1, 'http://127.0.0.1:18080/v2', 'S');

INSERT INTO VTQTBL_APIAUTH_ANYMARKET (CODAPIAUTH, TIPOAUTH, TIPOTOKEN, TOKEN, ATIVO)
VALUES (1, 'gumgaToken', NULL, 'token-sandbox-demo', 'S');

INSERT INTO VTQTBL_APIURL_ANYMARKET (CODAPIURL, URI, URL, METODO, TIPOAUTH, TIPOTOKEN, TOKEN, ATIVO)
SELECT n, uri, 'http://127.0.0.1:18080/v2' || path, metodo, 'gumgaToken', NULL, 'token-sandbox-demo', 'S'
FROM (VALUES
  ( 1, 'PostCategories',       '/categories',                  'POST'),
  ( 2, 'PutCategories',        '/categories/%s',               'PUT'),
  ( 3, 'DelCategories',        '/categories/%s',               'DELETE'),
  ( 4, 'GetCategoriesFull',    '/categories/fullPath',         'GET'),
  ( 5, 'PostBrands',           '/brands',                      'POST'),
  ( 6, 'PutBrands',            '/brands/%s',                   'PUT'),
  ( 7, 'DelBrands',            '/brands/%s',                   'DELETE'),
  ( 8, 'GetBrands',            '/brands?offset=0&limit=100',   'GET'),
  ( 9, 'PostVariationsTypes',  '/variations',                  'POST'),
  (10, 'PutVariationsTypes',   '/variations/%s',               'PUT'),
  (11, 'DelVariationsTypes',   '/variations/%s',               'DELETE'),
  (12, 'PostVariationsValues', '/variations/%s/values',        'POST'),
  (13, 'PutVariationsValues',  '/variations/%s/values/%s',     'PUT'),
  (14, 'DelVariationsValues',  '/variations/%s/values/%s',     'DELETE'),
  (15, 'PostProducts',         '/products',                    'POST'),
  (16, 'PatchProducts',        '/products/%s',                 'PATCH'),
  (17, 'PostSkus',             '/products/%s/skus',            'POST'),
  (18, 'PutSkus',              '/products/%s/skus/%s',         'PUT'),
  (19, 'PutStocks',            '/stocks',                      'PUT'),
  (20, 'GetFeedOrders',        '/orders/feeds',                'GET'),
  (21, 'PutFeedOrders',        '/orders/feeds/%s',             'PUT'),
  (22, 'GetOrdersID',          '/orders/%s',                   'GET'),
  (23, 'PutCanceledOrders',    '/orders/%s',                   'PUT'),
  (24, 'PutInvoicedOrders',    '/orders/%s/nfe',               'PUT'),
  (25, 'PutInvoicedXMLOrders', '/orders/%s/nfe/xml',           'PUT')
) AS e(n, uri, path, metodo);
